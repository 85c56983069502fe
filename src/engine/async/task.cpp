#include "engine/async/task.hpp"

#include <cassert>

#include "engine/async/scheduler.hpp"
#include "engine/async/waiter.hpp"
#include "engine/log/log.hpp"

namespace engine::detail {
namespace {

std::string DescribeDetached(const std::string& label) {
  return label.empty() ? "[Task] A detached task" : "[Task] Detached task '" + label + "'";
}

std::string Describe(const Owned& frame) {
  if (frame.isRoutine) return "[Routine] A routine of '" + frame.label + "'";
  return DescribeDetached(frame.label);
}

}  // namespace

bool TaskPromiseBase::FinalAwaiter::await_ready() noexcept {
  TaskPromiseBase& p = *promise;
  if (!p.owned || p.continuation) return false;
  std::shared_ptr<Owned> frame = p.owned;  // the frame's destruction releases p.owned
  frame->finished = true;
  frame->handle = nullptr;
  if (auto s = frame->scheduler.lock()) s->Forget(frame->id);
  if (p.exception) LogFailure(Describe(*frame), p.exception);
  return true;  // runs past the final suspension point: the frame destroys itself
}

std::coroutine_handle<> TaskPromiseBase::FinalAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  TaskPromiseBase& p = *promise;
  p.parent = nullptr;
  if (!p.continuation) return std::noop_coroutine();
  std::coroutine_handle<> next = std::exchange(p.continuation, {});
  if (QueueContinuation(next)) return std::noop_coroutine();
  return next;  // symmetric transfer
}

void LogFailure(const std::string& what, const std::exception_ptr& error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      log::Error("{} failed: {}", what, e.what());
    } catch (...) {
      log::Error("{} failed with an exception that is not a std::exception", what);
    }
  } catch (...) {
    // Logging itself failed (out of memory): nothing more can be done from a final suspension.
  }
}

void DetachFrame(std::coroutine_handle<> h, TaskPromiseBase& p, std::string label) {
  if (h.done()) {
    if (p.exception) LogFailure(DescribeDetached(label), p.exception);
    h.destroy();
    return;
  }
  assert(!p.continuation && "a task that is being awaited cannot be detached: detach it or await it, not both");
  auto frame = std::make_shared<Owned>();
  frame->handle = h;
  frame->label = std::move(label);
  if (auto s = Scheduler::CurrentShared()) {
    frame->id = s->NextId();
    frame->scheduler = s;
    s->Adopt(frame);
  }
  p.owned = std::move(frame);
}

}  // namespace engine::detail
