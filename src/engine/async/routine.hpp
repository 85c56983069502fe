// Routines: coroutines owned by a component, like the coroutines a behaviour starts. StartRoutine runs the
// routine at once up to its first suspension and returns a handle for StopRoutine.
//
// A routine stops (its frame is destroyed and it never resumes again) when:
// - it is stopped by StopRoutine / RoutineHandle::Stop / StopAllRoutines;
// - its owner is disabled, deactivated with its node, destroyed, or has its destruction requested.
//
// How the owner is watched, without hooks in Component: every wake-up of a suspended coroutine goes through one
// funnel, which walks the chain of awaiting tasks up to its top; when the top is a routine whose owner is no
// longer active-and-enabled, the routine is stopped there instead of resumed. That covers every way a routine can
// wake (frame waits, completions from any thread, WhenAll/WhenAny), so a disabled owner's routine never runs
// again, even within the frame in which it was disabled. Routines whose owner stopped running while they waited
// are also swept at the start of each Coroutines stage, which destroys their frames without waiting for a wake.
// Limit: an owner disabled and enabled again before its routine next wakes (or the next sweep) is not seen as
// disabled, because Component reports no disable event or count.
//
// A routine that stops itself (or whose owner it disables) runs on to its next suspension, and is destroyed
// there. A routine that fails logs its exception with engine::log::Error. Starting a routine on an owner that is
// not active and enabled logs a warning and starts nothing (the callable is not called; a task is destroyed).
#pragma once

#include <concepts>
#include <memory>

#include "engine/async/task.hpp"

namespace engine {

class Component;
namespace detail {
struct RoutineAccess;
}

class RoutineHandle {
 public:
  RoutineHandle() = default;
  // Started, and neither finished nor stopped.
  bool Running() const;
  void Stop() const;

 private:
  friend struct detail::RoutineAccess;
  std::weak_ptr<detail::Owned> record;
};

namespace detail {
struct RoutineAccess {
  // The routine record, or nullptr when the owner is not running (then nothing may be started).
  static std::shared_ptr<Owned> Begin(Component* owner);
  static RoutineHandle Finish(const std::shared_ptr<Owned>& record, Task<void> task);
  static std::shared_ptr<Owned> Record(const RoutineHandle& handle) { return handle.record.lock(); }
  // Marks the routine as running while its first part runs, so a stop requested meanwhile waits for it.
  struct StartScope {
    explicit StartScope(Owned& r);
    ~StartScope();
    Owned& record;
  };
};
}  // namespace detail

// Adopts a task that already started (a call of a coroutine: StartRoutine(this, Countdown(3))).
RoutineHandle StartRoutine(Component* owner, Task<void> routine);

// Calls `make` (a coroutine lambda, or anything returning Task<void>) and adopts its task; the callable is kept
// alive as long as the routine, so a lambda's captures stay valid.
template <class F>
requires std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, Task<void>> RoutineHandle
StartRoutine(Component* owner, F&& make) {
  auto record = detail::RoutineAccess::Begin(owner);
  if (!record) return {};
  Task<void> task;
  {
    detail::RoutineAccess::StartScope running(*record);
    task = detail::InvokeKeepingAlive(std::decay_t<F>(std::forward<F>(make)));
  }
  return detail::RoutineAccess::Finish(record, std::move(task));
}

void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component* owner);

}  // namespace engine
