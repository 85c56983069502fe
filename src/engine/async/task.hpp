// engine::Task<T>: an eagerly started C++20 coroutine. Calling a Task-returning coroutine runs its body at once,
// up to its first real suspension; the caller gets a move-only handle that owns the coroutine frame.
//
// Contract:
// - Destroying (or reassigning) a Task destroys its frame. A task still waiting is thereby cancelled: it is never
//   resumed, its locals are destroyed, and whatever it awaits forgets it.
// - `co_await task` suspends until the task completes, then yields its value (by reference for an lvalue task,
//   moved out for an rvalue) or rethrows its exception. A completing task hands over to its awaiter at its final
//   suspension: through the resumption loop when one runs (every wake-up does), else by symmetric transfer. A
//   chain of completions runs in constant stack depth either way, with or without compiler tail calls.
// - Coroutines only ever resume on the main loop: waits resume in the frame's Coroutines stage, completions made
//   on other threads are posted to the main loop (TaskCompletionSource).
// - Detach() hands the frame to the async scheduler: it runs to completion on its own; a failure is logged with
//   engine::log::Error, text included. Frames still pending when the Engine is destroyed are destroyed with it,
//   after its scenes: their destructors must not reach for Engine::Current().
// - Tasks are created, awaited and destroyed on the main thread only; other threads complete them through a
//   TaskCompletionSource.
// - Done()/Result() let tests and polling code look at a task without awaiting it.
//
// Compiler note (GCC 12): a temporary of aggregate type with a non-trivial destructor, written inside a co_await
// operand, is destroyed twice (double free). That covers lambdas with captures that own something, e.g.
// `co_await WaitUntil([name] {...})`, and braced structs, e.g. `co_await Send(Request{url, body})`. Name it first:
// `auto ready = [name] {...}; co_await WaitUntil(ready);`. Class types with constructors (std::string,
// std::function, Task) are not affected. A coroutine lambda itself must outlive its task: use Spawn or
// StartRoutine with the lambda, which keep it alive.
#pragma once

#include <cassert>
#include <concepts>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

template <class T = void>
class Task;

namespace detail {

struct Owned;
struct AwaitLink;

// What every Task coroutine shares, independent of its value type.
struct TaskPromiseBase {
  std::coroutine_handle<> continuation;  // the coroutine awaiting this one
  TaskPromiseBase* parent = nullptr;     // its promise: walking up finds the routine that owns a chain
  AwaitLink* watcher = nullptr;          // the awaiter holding our handle; told when our frame goes first
  std::exception_ptr exception;
  std::shared_ptr<Owned> owned;  // set when the frame owns itself (detached task, routine)

  struct FinalAwaiter {
    TaskPromiseBase* promise;
    // A self-owned frame finishes its bookkeeping here and lets the frame destroy itself.
    bool await_ready() noexcept;
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) noexcept;
    void await_resume() noexcept {}
  };

  std::suspend_never initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {this}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U = T>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

// The link between an awaiting coroutine and the task it awaits. Unlinking (when the awaiter goes away first)
// makes the task forget its continuation; a task destroyed first clears `child` so the awaiter leaves it alone.
struct AwaitLink {
  std::coroutine_handle<> child;
  TaskPromiseBase* childPromise = nullptr;

  AwaitLink() = default;
  AwaitLink(std::coroutine_handle<> h, TaskPromiseBase* p) noexcept : child(h), childPromise(p) {}
  // Links are moved only while being built, before they are linked.
  AwaitLink(AwaitLink&& o) noexcept : child(o.child), childPromise(o.childPromise) {}
  AwaitLink& operator=(AwaitLink&&) = delete;
  ~AwaitLink() { Unlink(); }

  void Link(std::coroutine_handle<> awaiting, TaskPromiseBase* awaitingPromise) noexcept {
    assert(!childPromise->continuation && !childPromise->owned &&
           "a task can be awaited by one coroutine at a time, and a detached task or routine not at all");
    childPromise->continuation = awaiting;
    childPromise->parent = awaitingPromise;
    childPromise->watcher = this;
  }
  void Unlink() noexcept {
    if (!child || childPromise->watcher != this) return;
    childPromise->watcher = nullptr;
    if (!child.done()) {
      childPromise->continuation = nullptr;
      childPromise->parent = nullptr;
    }
  }
};

template <class P>
TaskPromiseBase* AsTaskPromise(std::coroutine_handle<P> h) noexcept {
  if constexpr (std::is_base_of_v<TaskPromiseBase, P>)
    return &h.promise();
  else
    return nullptr;
}

template <class T, bool Move>
struct TaskAwaiter : AwaitLink {
  using AwaitLink::AwaitLink;
  bool await_ready() const noexcept { return !child || child.done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    Link(awaiting, AsTaskPromise(awaiting));
  }
  decltype(auto) await_resume() {
    if (!child) throw std::logic_error("co_await on an empty Task");
    auto& p = static_cast<TaskPromise<T>&>(*childPromise);
    if (p.exception) std::rethrow_exception(p.exception);
    if constexpr (std::is_void_v<T>)
      return;
    else if constexpr (Move)
      return T(std::move(*p.value));
    else
      return static_cast<T&>(*p.value);
  }
};

// Hands a frame to the scheduler (or destroys it at once when it is already complete, logging its failure).
void DetachFrame(std::coroutine_handle<> h, TaskPromiseBase& promise, std::string label);
// The log line of a failed detached task or routine.
void LogFailure(const std::string& what, const std::exception_ptr& error) noexcept;

struct TaskAccess;

template <class X>
struct TaskTraits : std::false_type {};
template <class T>
struct TaskTraits<Task<T>> : std::true_type {
  using Value = T;
};
template <class X>
concept IsTask = TaskTraits<std::remove_cvref_t<X>>::value;

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using value_type = T;

  Task() noexcept = default;
  Task(Task&& o) noexcept : h(std::exchange(o.h, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h = std::exchange(o.h, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  // False for a default-constructed, moved-from or detached task.
  bool Valid() const noexcept { return static_cast<bool>(h); }
  bool Done() const noexcept { return h && h.done(); }
  bool Failed() const noexcept { return Done() && h.promise().exception; }
  std::exception_ptr Exception() const noexcept { return Done() ? h.promise().exception : nullptr; }

  // The value of a completed task (rethrows its failure). Reading an unfinished task is a mistake: it throws.
  decltype(auto) Result() {
    if (!h) throw std::logic_error("Task::Result on an empty task");
    if (!h.done()) throw std::logic_error("Task::Result read before the task completed");
    if (h.promise().exception) std::rethrow_exception(h.promise().exception);
    if constexpr (std::is_void_v<T>)
      return;
    else
      return static_cast<T&>(*h.promise().value);
  }

  // Lets the task run on by itself; its failure is logged (with `label` naming it, when given).
  void Detach(std::string label = {}) {
    if (!h) return;
    auto handle = std::exchange(h, {});
    detail::DetachFrame(handle, handle.promise(), std::move(label));
  }

  auto operator co_await() & noexcept { return detail::TaskAwaiter<T, false>{h, h ? &h.promise() : nullptr}; }
  auto operator co_await() && noexcept { return detail::TaskAwaiter<T, true>{h, h ? &h.promise() : nullptr}; }

 private:
  friend struct detail::TaskPromise<T>;
  friend struct detail::TaskAccess;
  using Handle = std::coroutine_handle<promise_type>;
  explicit Task(Handle handle) noexcept : h(handle) {}

  void Reset() noexcept {
    if (!h) return;
    if (auto* w = h.promise().watcher) w->child = nullptr;
    std::exchange(h, {}).destroy();
  }

  Handle h;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// The async module's own way into a task's frame.
struct TaskAccess {
  template <class T>
  static std::coroutine_handle<> Handle(const Task<T>& t) noexcept {
    return t.h;
  }
  template <class T>
  static TaskPromiseBase* Promise(const Task<T>& t) noexcept {
    return t.h ? &t.h.promise() : nullptr;
  }
  // Takes the frame out of the task: the caller owns it now.
  template <class T>
  static std::coroutine_handle<> Release(Task<T>& t) noexcept {
    return std::exchange(t.h, {});
  }
};

// Runs a Task-producing callable from a coroutine that owns it, so a lambda's captures live as long as the
// coroutine it produced (a temporary lambda would otherwise leave its coroutine with dangling captures).
template <class F>
Task<void> InvokeKeepingAliveVoid(F f) {
  co_await f();
}
template <class F, class R>
Task<R> InvokeKeepingAliveValue(F f) {
  co_return co_await f();
}
template <class F>
auto InvokeKeepingAlive(F f) {
  using R = typename TaskTraits<std::invoke_result_t<F&>>::Value;
  if constexpr (std::is_void_v<R>)
    return InvokeKeepingAliveVoid(std::move(f));
  else
    return InvokeKeepingAliveValue<F, R>(std::move(f));
}

}  // namespace detail

// Fire and forget: the task runs on by itself, and its failure is logged.
template <class T>
void Spawn(Task<T> task, std::string label = {}) {
  task.Detach(std::move(label));
}
// The same for a callable that produces a task (a coroutine lambda); the callable lives as long as its task.
template <class F>
requires std::invocable<F&> && detail::IsTask<std::invoke_result_t<F&>>
void Spawn(F&& make, std::string label = {}) {
  detail::InvokeKeepingAlive(std::decay_t<F>(std::forward<F>(make))).Detach(std::move(label));
}

}  // namespace engine
