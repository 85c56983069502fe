// The listener list of interface controls (a button's onClick, a slider's onValueChanged): listeners are added and
// removed by handle, RemoveAllListeners drops them all, Invoke calls them in the order they were added. A listener
// that throws is logged and the others still run.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/core/event.hpp"
#include "engine/log/log.hpp"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  EventHandle AddListener(std::function<void(Args...)> listener) {
    return event.Add([fn = std::move(listener)](Args... args) {
      try {
        fn(args...);
      } catch (const std::exception& e) {
        log::Error("An interface listener failed: {}", e.what());
      }
    });
  }
  void RemoveListener(EventHandle handle) { event.Remove(handle); }
  void RemoveAllListeners() { event.Clear(); }
  void Invoke(Args... args) { event.Raise(args...); }
  size_t ListenerCount() const { return event.Count(); }

 private:
  Event<UiEvent, Args...> event;
};

}  // namespace engine
