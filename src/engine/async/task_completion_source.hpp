// TaskCompletionSource<T>: the producer side of a Task, for results that arrive by callback (HTTP replies,
// socket messages, content loads). Copies share one completion; it completes once.
//
// - Task() gives a task that completes with the value or exception; every call gives a new task (each gets a
//   copy of the value; a move-only value goes to the first task that reads it).
// - Set... completes it, and throws std::logic_error when it was already completed; TrySet... returns false then.
// - Thread-safe. Awaiters always resume on the main loop: completed on the main thread, they resume before
//   Set... returns (or, when set from inside a running coroutine, as soon as that coroutine suspends);
//   completed on another thread, the resumption is posted to the main loop and runs at the start of the next
//   frame. A posted resumption whose Engine has been destroyed meanwhile is dropped.
// - A source dropped without completing leaves its tasks waiting; destroying those tasks frees them.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/async/waiter.hpp"

namespace engine {

// What a canceled completion (SetCanceled) throws at its awaiters.
class TaskCanceledException : public std::runtime_error {
 public:
  TaskCanceledException() : std::runtime_error("The task was canceled") {}
  using std::runtime_error::runtime_error;
};

namespace detail {

struct CompletionCore {
  bool IsCompleted() const {
    std::lock_guard lock(mutex);
    return completed;
  }
  // Stores the outcome (under the lock) unless already completed, then wakes every awaiter.
  template <class Store>
  bool Complete(Store&& store) {
    std::vector<std::shared_ptr<Waiter>> woken;
    {
      std::lock_guard lock(mutex);
      if (completed) return false;
      store();
      completed = true;
      woken.swap(waiters);
    }
    for (auto& w : woken) ResumeFromAnyThread(std::move(w));
    return true;
  }
  // False when already completed (the awaiter then goes on at once).
  bool AddWaiter(std::shared_ptr<Waiter> waiter);
  void RemoveWaiter(const Waiter* waiter);

  mutable std::mutex mutex;
  bool completed = false;
  std::exception_ptr exception;
  std::vector<std::shared_ptr<Waiter>> waiters;
};

template <class T>
struct CompletionState : CompletionCore {
  std::optional<T> value;
};
template <>
struct CompletionState<void> : CompletionCore {};

template <class T>
struct CompletionAwaiter {
  std::shared_ptr<CompletionState<T>> state;
  std::shared_ptr<Waiter> waiter;

  bool await_ready() const { return state->IsCompleted(); }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> h) {
    waiter = MakeWaiter(h, AsTaskPromise(h));
    return state->AddWaiter(waiter);
  }
  T await_resume() {
    std::lock_guard lock(state->mutex);
    if (state->exception) std::rethrow_exception(state->exception);
    if constexpr (std::is_void_v<T>)
      return;
    else if constexpr (std::is_copy_constructible_v<T>)
      return *state->value;
    else {
      if (!state->value) throw std::logic_error("the move-only result of a TaskCompletionSource was already taken");
      T out = std::move(*state->value);
      state->value.reset();
      return out;
    }
  }
  ~CompletionAwaiter() {
    if (!waiter) return;
    waiter->cancelled = true;
    state->RemoveWaiter(waiter.get());
  }
};

// Named awaiters: GCC 12 destroys an aggregate temporary in a co_await operand twice.
template <class T>
Task<T> AwaitCompletion(std::shared_ptr<CompletionState<T>> state) {
  CompletionAwaiter<T> completion{std::move(state)};
  co_return co_await completion;
}
template <>
inline Task<void> AwaitCompletion(std::shared_ptr<CompletionState<void>> state) {
  CompletionAwaiter<void> completion{std::move(state)};
  co_await completion;
}

}  // namespace detail

template <class T>
class TaskCompletionSourceBase {
 public:
  engine::Task<T> Task() const { return detail::AwaitCompletion<T>(state); }
  bool IsCompleted() const { return state->IsCompleted(); }

  bool TrySetException(std::exception_ptr error) {
    if (!error) error = std::make_exception_ptr(std::invalid_argument("SetException without an exception"));
    return state->Complete([&] { state->exception = std::move(error); });
  }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(std::move(error))) throw std::logic_error("TaskCompletionSource is already completed");
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(TaskCanceledException())); }
  void SetCanceled() { SetException(std::make_exception_ptr(TaskCanceledException())); }

 protected:
  std::shared_ptr<detail::CompletionState<T>> state = std::make_shared<detail::CompletionState<T>>();
};

template <class T = void>
class TaskCompletionSource : public TaskCompletionSourceBase<T> {
 public:
  bool TrySetResult(T value) {
    return this->state->Complete([&] { this->state->value.emplace(std::move(value)); });
  }
  void SetResult(T value) {
    if (!TrySetResult(std::move(value))) throw std::logic_error("TaskCompletionSource is already completed");
  }
};

template <>
class TaskCompletionSource<void> : public TaskCompletionSourceBase<void> {
 public:
  bool TrySetResult() {
    return state->Complete([] {});
  }
  void SetResult() {
    if (!TrySetResult()) throw std::logic_error("TaskCompletionSource is already completed");
  }
};

}  // namespace engine
