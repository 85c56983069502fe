// A multicast callback list raised synchronously in subscription order.
// - Add(obj, &T::Method) / Remove(obj, &T::Method): subscription by identity, as "event += handler" does.
// - Add(lambda) returns a handle; Remove(handle) or a ScopedConnection releases it.
// - A handler removed during a raise is not called afterwards; one added during a raise waits for the next raise.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_thread.hpp"

namespace engine {

using EventHandle = unsigned long long;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventHandle Add(Handler handler) { return AddEntry(std::move(handler), nullptr, {}); }

  template <class T>
  EventHandle Add(T* obj, void (T::*method)(Args...)) {
    return AddEntry([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, obj, KeyOf(method));
  }

  // Removes the most recent subscription of this object and method, as "event -= handler" does.
  template <class T>
  void Remove(T* obj, void (T::*method)(Args...)) {
    auto key = KeyOf(method);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      auto& e = **it;
      if (!e.removed && e.object == obj && e.method == key) {
        MarkRemoved(e);
        return;
      }
    }
  }

  void Remove(EventHandle handle) {
    for (auto& e : entries)
      if (!e->removed && e->id == handle) {
        MarkRemoved(*e);
        return;
      }
  }

  // Drops every handler whose object is obj (a subscriber's clean-up in its destroy hook).
  void RemoveAllOf(const void* obj) {
    for (auto& e : entries)
      if (!e->removed && e->object == obj) MarkRemoved(*e);
  }

  void Clear() {
    for (auto& e : entries) MarkRemoved(*e);
  }

  bool Empty() const { return Count() == 0; }
  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries) n += e->removed ? 0 : 1;
    return n;
  }

  void Raise(Args... args) {
    ENGINE_ASSERT_MAIN_THREAD("event raises");
    const size_t n = entries.size();  // later additions wait for the next raise
    ++raising;
    try {
      for (size_t i = 0; i < n && i < entries.size(); ++i) {
        std::shared_ptr<Entry> e = entries[i];  // keeps the handler alive if it removes itself
        if (!e->removed) e->fn(args...);
      }
    } catch (...) {
      --raising;
      Compact();
      throw;
    }
    --raising;
    Compact();
  }

 private:
  struct Entry {
    EventHandle id;
    Handler fn;
    const void* object;
    std::string method;
    bool removed = false;
  };

  template <class M>
  static std::string KeyOf(M method) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  EventHandle AddEntry(Handler fn, const void* obj, std::string method) {
    auto e = std::make_shared<Entry>(Entry{++lastId, std::move(fn), obj, std::move(method)});
    entries.push_back(std::move(e));
    return lastId;
  }

  void MarkRemoved(Entry& e) {
    e.removed = true;
    ++removedCount;
    Compact();
  }

  void Compact() {
    if (raising > 0 || removedCount == 0) return;
    std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    removedCount = 0;
  }

  std::vector<std::shared_ptr<Entry>> entries;
  EventHandle lastId = 0;
  int raising = 0;
  size_t removedCount = 0;
};

// Releases one lambda subscription when it goes out of scope.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  template <class E>
  ScopedConnection(E& event, EventHandle handle) : release([&event, handle] { event.Remove(handle); }) {}
  ScopedConnection(ScopedConnection&& o) noexcept : release(std::move(o.release)) { o.release = nullptr; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      Release();
      release = std::move(o.release);
      o.release = nullptr;
    }
    return *this;
  }
  ~ScopedConnection() { Release(); }
  void Release() {
    if (release) release();
    release = nullptr;
  }

 private:
  std::function<void()> release;
};

}  // namespace engine
