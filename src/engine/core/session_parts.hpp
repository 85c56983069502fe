// The state of one session that no single instance owns, held as one part per type.
//
// Each module declares its own state struct and reaches it with SessionParts::Current().Get<State>(): the part is
// value-initialised on first use in that session and destroyed with it. Nothing lists the parts, so a module that
// adds one needs no registration anywhere, and nothing can be left behind when a session ends: a new session is a
// new SessionParts, whose parts all start at their initial values.
//
// A SessionScope makes its parts current for its lifetime (the application owns one for the run; a test that
// means "a fresh session" owns one for the test) and puts the previous ones back when it ends; scopes nest, last
// made first ended (one ended out of order leaves the later one current and logs an error). Code run outside any scope
// (a tool, a test of one module) uses one process-wide set.
//
// Main thread only. A reference returned by Get is valid until its session ends.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class SessionParts {
 public:
  SessionParts() = default;
  ~SessionParts();  // the parts go last made first, as the members of one object would
  SessionParts(const SessionParts&) = delete;
  SessionParts& operator=(const SessionParts&) = delete;

  template <class T>
  T& Get() {
    if (void* part = Find(Key<T>())) return *static_cast<T*>(part);
    auto owned = std::make_unique<T>();
    T& part = *owned;
    parts.push_back({Key<T>(), owned.release(), [](void* p) { delete static_cast<T*>(p); }});
    return part;
  }

  // The part T if this session has used it.
  template <class T>
  T* Find() const {
    return static_cast<T*>(Find(Key<T>()));
  }

  std::size_t Count() const { return parts.size(); }

  // The parts of the innermost live scope, or the process-wide set while no scope is live.
  static SessionParts& Current();

 private:
  struct Entry {
    const void* key;
    void* part;
    void (*destroy)(void*);
  };
  template <class T>
  static const void* Key() {
    static const char key = 0;  // one address per type in the whole program
    return &key;
  }
  void* Find(const void* key) const;

  std::vector<Entry> parts;
};

// Owns the parts of one session and makes them current while it lives.
class SessionScope {
 public:
  SessionScope();
  // Puts the previous parts back first, then destroys this session's: a destructor that reaches the session finds
  // the outer one, never a half-destroyed set.
  ~SessionScope();
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

  SessionParts& Parts() { return *parts; }

 private:
  std::unique_ptr<SessionParts> parts;
};

}  // namespace engine
