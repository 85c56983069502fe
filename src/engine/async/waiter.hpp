// Internal to the async module: one suspended coroutine waiting for something to happen (a time, a frame, a
// condition, a completion), and the one place where such a coroutine is resumed.
//
// Resume() is the funnel every wake-up goes through. It never nests: a wake-up requested while a coroutine is
// already being resumed (a completion set from inside a running coroutine) runs as soon as that coroutine
// suspends. Completing tasks hand their awaiters to it too, so a chain of completions is a loop, not a recursion.
// Before resuming, it walks the chain of awaiting tasks up to its top; when the top is a routine whose owner is no
// longer active and enabled, the routine is stopped instead and nothing resumes.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

namespace engine::detail {

struct TaskPromiseBase;
class Scheduler;

struct Waiter {
  std::coroutine_handle<> handle;
  TaskPromiseBase* promise = nullptr;  // the suspended task's promise
  std::weak_ptr<Scheduler> scheduler;  // the engine it waits in (none: it was created without an Engine)
  bool hadScheduler = false;
  bool cancelled = false;  // its frame was destroyed: never resume (main thread only)
  bool resumed = false;
  std::exception_ptr error;  // delivered at the resumption (a wait condition that threw)
};

// A waiter for the coroutine `h` (whose promise is `p`), tied to the current Engine's scheduler.
std::shared_ptr<Waiter> MakeWaiter(std::coroutine_handle<> h, TaskPromiseBase* p);
// Main thread only.
void Resume(const std::shared_ptr<Waiter>& waiter);
// Called when a task completes: while a resumption runs, its awaiter is resumed by the funnel's loop as soon as
// the completing coroutine has suspended (true); outside one (false) the caller transfers to it directly. The
// loop keeps a chain of completions at constant stack depth even where the compiler does not turn symmetric
// transfer into a tail call (GCC with AddressSanitizer does not).
bool QueueContinuation(std::coroutine_handle<> continuation);
// Any thread: resumes at once on the main thread, otherwise posts the resumption to the main loop.
void ResumeFromAnyThread(std::shared_ptr<Waiter> waiter);

}  // namespace engine::detail
