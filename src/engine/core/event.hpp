// A multicast callback list raised synchronously in subscription order, split as a C# event is:
// - Sink<Args...> is what others see: they connect and disconnect, never raise.
//   - Add(obj, &T::Method) / Remove(obj, &T::Method): subscription by identity, as "event += handler" does.
//   - Add(lambda) returns a handle for Remove(handle).
//   - Connect(...) returns a ScopedConnection that disconnects when its holder dies.
// - Event<Owner, Args...> is a Sink whose Raise and Clear only Owner reaches (the owner's publisher side).
// - A handler removed during a raise is not called afterwards; one added during a raise waits for the next raise;
//   a handler may remove itself while it runs, or destroy the event's owner, which ends the raise.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_thread.hpp"

namespace engine {

using EventHandle = unsigned long long;

namespace detail {
// What a ScopedConnection reaches without knowing the event's argument types.
class EventConnections {
 public:
  virtual void Disconnect(EventHandle handle) = 0;
  virtual bool Holds(EventHandle handle) const = 0;

 protected:
  ~EventConnections() = default;
};
}  // namespace detail

// Ends one subscription when it is destroyed, released or assigned over. Move-only. The event may die first: the
// connection then has nothing left to end.
class [[nodiscard]] ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& o) noexcept : target(std::move(o.target)), handle(o.handle) { o.handle = 0; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      Release();
      target = std::move(o.target);
      handle = o.handle;
      o.handle = 0;
    }
    return *this;
  }
  ~ScopedConnection() { Release(); }

  // Disconnects now (nothing when already released or when the event is gone).
  void Release() {
    if (auto list = target.lock()) list->Disconnect(handle);
    target.reset();
    handle = 0;
  }
  // True while the subscription lasts: not released, not cleared by the owner, its event alive.
  bool Connected() const {
    auto list = target.lock();
    return list && list->Holds(handle);
  }

 private:
  template <class...>
  friend class Sink;
  ScopedConnection(std::weak_ptr<detail::EventConnections> list, EventHandle h) : target(std::move(list)), handle(h) {}

  std::weak_ptr<detail::EventConnections> target;
  EventHandle handle = 0;
};

// The subscribers' side of an event; only an Event<Owner, Args...> is one.
template <class... Args>
class Sink {
 public:
  using Handler = std::function<void(Args...)>;

  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  EventHandle Add(Handler handler) { return list->AddEntry(std::move(handler), nullptr, {}); }

  template <class T>
  EventHandle Add(T* obj, void (T::*method)(Args...)) {
    return list->AddEntry(Bind(obj, method), obj, KeyOf(method));
  }

  [[nodiscard]] ScopedConnection Connect(Handler handler) { return {list, Add(std::move(handler))}; }

  template <class T>
  [[nodiscard]] ScopedConnection Connect(T* obj, void (T::*method)(Args...)) {
    return {list, Add(obj, method)};
  }

  // Removes the most recent subscription of this object and method, as "event -= handler" does.
  template <class T>
  void Remove(T* obj, void (T::*method)(Args...)) {
    list->RemoveLatest(obj, KeyOf(method));
  }

  void Remove(EventHandle handle) { list->Disconnect(handle); }

  bool Empty() const { return Count() == 0; }
  size_t Count() const { return list->Count(); }

 protected:
  Sink() = default;
  // A raise under way when the event dies calls no further handler.
  ~Sink() { list->DropAll(); }

  void RaiseAll(Args... args) {
    ENGINE_ASSERT_MAIN_THREAD("event raises");
    std::shared_ptr<List> keep = list;  // a handler may destroy the event's owner
    keep->Raise(args...);
  }
  void DropAll() { list->DropAll(); }

 private:
  struct Entry {
    EventHandle id;
    Handler fn;
    const void* object;
    std::string method;
    bool removed = false;
  };

  class List final : public detail::EventConnections {
   public:
    EventHandle AddEntry(Handler fn, const void* obj, std::string method) {
      entries.push_back(std::make_shared<Entry>(Entry{++lastId, std::move(fn), obj, std::move(method)}));
      return lastId;
    }

    void Disconnect(EventHandle handle) override {
      if (handle == 0) return;
      for (auto& e : entries)
        if (!e->removed && e->id == handle) {
          MarkRemoved(*e);
          return;
        }
    }

    bool Holds(EventHandle handle) const override {
      for (auto& e : entries)
        if (!e->removed && e->id == handle) return true;
      return false;
    }

    void RemoveLatest(const void* obj, const std::string& key) {
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto& e = **it;
        if (!e.removed && e.object == obj && e.method == key) {
          MarkRemoved(e);
          return;
        }
      }
    }

    // Marks every entry before compacting once: compacting inside the loop would erase under its iterator.
    void DropAll() {
      for (auto& e : entries)
        if (!e->removed) {
          e->removed = true;
          ++removedCount;
        }
      Compact();
    }

    size_t Count() const {
      size_t n = 0;
      for (auto& e : entries) n += e->removed ? 0 : 1;
      return n;
    }

    void Raise(Args... args) {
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

  template <class T>
  static Handler Bind(T* obj, void (T::*method)(Args...)) {
    return [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
  }

  template <class M>
  static std::string KeyOf(M method) {
    std::string key(sizeof(M), '\0');
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  std::shared_ptr<List> list = std::make_shared<List>();
};

// An event Owner publishes: everyone may connect through the Sink it is, only Owner raises or clears it.
template <class Owner, class... Args>
class Event : public Sink<Args...> {
 public:
  Event() = default;

 private:
  friend Owner;

  void Raise(Args... args) { this->RaiseAll(std::forward<Args>(args)...); }
  // Drops every subscription.
  void Clear() { this->DropAll(); }
};

}  // namespace engine
