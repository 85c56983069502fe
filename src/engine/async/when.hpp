// Combinators over running tasks. Each argument is either moved in (the combinator owns it) or passed as an
// lvalue (borrowed: the caller keeps it and must keep it alive until the combinator completes, and may read its
// result afterwards). Forms: any number of tasks of any value types, or one std::vector<Task<T>>.
//
// WhenAll completes when every task has completed. Values: Task<void> when all are void, else a std::tuple of
// the values (std::monostate for a void task); the vector form gives std::vector<T>. When any failed, it fails
// with the first failure in argument order, but only after all have completed.
//
// WhenAny completes as soon as one task completes, with the index of that task, or with its exception when it
// failed. Owned tasks that lost the race are destroyed right then (their waits are cancelled); borrowed ones run
// on. A WhenAny of nothing fails with std::invalid_argument.
#pragma once

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/async/task.hpp"

namespace engine {
namespace detail {

template <class T>
struct OwnedTask {
  using Value = T;
  static constexpr bool kOwning = true;
  Task<T> task;
  Task<T>& Get() { return task; }
  void Drop() { task = {}; }
};
template <class T>
struct BorrowedTask {
  using Value = T;
  static constexpr bool kOwning = false;
  Task<T>* task;
  Task<T>& Get() { return *task; }
  void Drop() {}
};

template <class X>
auto Hold(X&& x) {
  using D = std::remove_reference_t<X>;
  static_assert(!std::is_const_v<D>, "pass tasks to WhenAll/WhenAny as non-const lvalues or move them in");
  using T = typename TaskTraits<std::remove_cv_t<D>>::Value;
  if constexpr (std::is_lvalue_reference_v<X>)
    return BorrowedTask<T>{&x};
  else
    return OwnedTask<T>{std::move(x)};
}

template <class T>
struct OwnedTasks {
  using Value = T;
  static constexpr bool kOwning = true;
  std::vector<Task<T>> tasks;
  std::vector<Task<T>>& Get() { return tasks; }
  void Drop() { tasks.clear(); }
};
template <class T>
struct BorrowedTasks {
  using Value = T;
  static constexpr bool kOwning = false;
  std::vector<Task<T>>* tasks;
  std::vector<Task<T>>& Get() { return *tasks; }
  void Drop() {}
};

// Awaits one task of any value type without throwing: the first failure is kept for later.
struct CollectingAwaiter : AwaitLink {
  std::exception_ptr* first;
  template <class T>
  CollectingAwaiter(Task<T>& t, std::exception_ptr* firstFailure)
      : AwaitLink(TaskAccess::Handle(t), TaskAccess::Promise(t)), first(firstFailure) {}
  bool await_ready() const noexcept { return !child || child.done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    Link(awaiting, AsTaskPromise(awaiting));
  }
  void await_resume() noexcept {
    std::exception_ptr e =
        child ? childPromise->exception : std::make_exception_ptr(std::logic_error("WhenAll was given an empty Task"));
    if (e && !*first) *first = e;
  }
};

template <class H>
auto TakeValue(H& held) {
  using T = typename H::Value;
  if constexpr (std::is_void_v<T>)
    return std::monostate{};
  else if constexpr (H::kOwning)
    return T(std::move(held.Get().Result()));
  else
    return T(held.Get().Result());
}

template <class T>
using ValueOrMonostate = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Awaiting one by one is enough: every task is already running, so the last await ends when all have ended.
// The awaiters are named locals: GCC 12 mishandles some temporaries in a co_await operand.
template <class... H>
Task<void> WhenAllVoid(H... held) {
  std::exception_ptr first;
  CollectingAwaiter awaiters[] = {CollectingAwaiter(held.Get(), &first)...};
  for (auto& a : awaiters) co_await a;
  if (first) std::rethrow_exception(first);
}

template <class... H>
Task<std::tuple<ValueOrMonostate<typename H::Value>...>> WhenAllValues(H... held) {
  std::exception_ptr first;
  CollectingAwaiter awaiters[] = {CollectingAwaiter(held.Get(), &first)...};
  for (auto& a : awaiters) co_await a;
  if (first) std::rethrow_exception(first);
  co_return std::tuple<ValueOrMonostate<typename H::Value>...>{TakeValue(held)...};
}

template <class V>
Task<void> WhenAllVectorVoid(V held) {
  std::exception_ptr first;
  for (auto& t : held.Get()) {
    CollectingAwaiter a(t, &first);
    co_await a;
  }
  if (first) std::rethrow_exception(first);
}

template <class V>
Task<std::vector<typename V::Value>> WhenAllVectorValues(V held) {
  using T = typename V::Value;
  std::exception_ptr first;
  for (auto& t : held.Get()) {
    CollectingAwaiter a(t, &first);
    co_await a;
  }
  if (first) std::rethrow_exception(first);
  std::vector<T> out;
  out.reserve(held.Get().size());
  for (auto& t : held.Get()) {
    if constexpr (V::kOwning)
      out.push_back(std::move(t.Result()));
    else
      out.push_back(t.Result());
  }
  co_return out;
}

// Links one coroutine as the continuation of several tasks; the first to complete resumes it.
struct AnyAwaiter {
  std::vector<AwaitLink> links;  // filled before the await, never reallocated after it
  std::size_t winner = static_cast<std::size_t>(-1);

  template <class T>
  void Add(Task<T>& t) {
    links.emplace_back(TaskAccess::Handle(t), TaskAccess::Promise(t));
  }
  bool await_ready();
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    TaskPromiseBase* p = AsTaskPromise(h);
    for (auto& l : links) l.Link(h, p);
  }
  std::size_t await_resume();
};

template <class... H>
Task<std::size_t> WhenAnyOf(H... held) {
  std::exception_ptr error;
  std::size_t index = 0;
  try {
    AnyAwaiter any;
    any.links.reserve(sizeof...(H));
    (any.Add(held.Get()), ...);
    index = co_await any;
  } catch (...) {
    error = std::current_exception();
  }
  (held.Drop(), ...);
  if (error) std::rethrow_exception(error);
  co_return index;
}

template <class V>
Task<std::size_t> WhenAnyOfVector(V held) {
  std::exception_ptr error;
  std::size_t index = 0;
  try {
    AnyAwaiter any;
    any.links.reserve(held.Get().size());
    for (auto& t : held.Get()) any.Add(t);
    index = co_await any;
  } catch (...) {
    error = std::current_exception();
  }
  held.Drop();
  if (error) std::rethrow_exception(error);
  co_return index;
}

}  // namespace detail

template <class... Ts>
requires(sizeof...(Ts) > 0 && (detail::IsTask<Ts> && ...)) auto WhenAll(Ts&&... tasks) {
  if constexpr ((std::is_void_v<typename detail::TaskTraits<std::remove_cvref_t<Ts>>::Value> && ...))
    return detail::WhenAllVoid(detail::Hold(std::forward<Ts>(tasks))...);
  else
    return detail::WhenAllValues(detail::Hold(std::forward<Ts>(tasks))...);
}

template <class T>
auto WhenAll(std::vector<Task<T>>& tasks) {
  if constexpr (std::is_void_v<T>)
    return detail::WhenAllVectorVoid(detail::BorrowedTasks<T>{&tasks});
  else
    return detail::WhenAllVectorValues(detail::BorrowedTasks<T>{&tasks});
}

template <class T>
auto WhenAll(std::vector<Task<T>>&& tasks) {
  if constexpr (std::is_void_v<T>)
    return detail::WhenAllVectorVoid(detail::OwnedTasks<T>{std::move(tasks)});
  else
    return detail::WhenAllVectorValues(detail::OwnedTasks<T>{std::move(tasks)});
}

template <class... Ts>
requires(sizeof...(Ts) > 0 && (detail::IsTask<Ts> && ...)) Task<std::size_t> WhenAny(Ts&&... tasks) {
  return detail::WhenAnyOf(detail::Hold(std::forward<Ts>(tasks))...);
}

template <class T>
Task<std::size_t> WhenAny(std::vector<Task<T>>& tasks) {
  return detail::WhenAnyOfVector(detail::BorrowedTasks<T>{&tasks});
}

template <class T>
Task<std::size_t> WhenAny(std::vector<Task<T>>&& tasks) {
  return detail::WhenAnyOfVector(detail::OwnedTasks<T>{std::move(tasks)});
}

}  // namespace engine
