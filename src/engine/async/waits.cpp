#include "engine/async/waits.hpp"

#include <stdexcept>

#include "engine/async/scheduler.hpp"

namespace engine {
namespace {

struct SchedulerWait {
  detail::WaitKind kind;
  double amount = 0;
  std::function<bool()> pred;
  std::shared_ptr<detail::Waiter> waiter;

  bool await_ready() { return kind == detail::WaitKind::Until && pred(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto scheduler = detail::Scheduler::CurrentShared();
    if (!scheduler) throw std::logic_error("waiting on the frame clock needs a running Engine");
    waiter = detail::MakeWaiter(h, &h.promise());
    scheduler->AddWait(waiter, kind, amount, std::move(pred));
  }
  void await_resume() {
    if (waiter && waiter->error) std::rethrow_exception(waiter->error);
  }
  ~SchedulerWait() {
    if (waiter) waiter->cancelled = true;
  }
};

// The awaiter is a named local: GCC 12 destroys an aggregate temporary in a co_await operand twice.
Task<void> Wait(detail::WaitKind kind, double amount, std::function<bool()> pred) {
  SchedulerWait wait{kind, amount, std::move(pred)};
  co_await wait;
}

}  // namespace

Task<void> WaitSeconds(double seconds) { return Wait(detail::WaitKind::GameTime, seconds, {}); }

Task<void> WaitRealSeconds(double seconds) { return Wait(detail::WaitKind::RealTime, seconds, {}); }

Task<void> NextFrame() { return Wait(detail::WaitKind::NextFrame, 0, {}); }

Task<void> WaitEndOfFrame() { return Wait(detail::WaitKind::EndOfFrame, 0, {}); }

Task<void> WaitUntil(std::function<bool()> pred) {
  if (!pred) throw std::invalid_argument("WaitUntil needs a condition");
  return Wait(detail::WaitKind::Until, 0, std::move(pred));
}

Task<void> WaitWhile(std::function<bool()> pred) {
  if (!pred) throw std::invalid_argument("WaitWhile needs a condition");
  return Wait(detail::WaitKind::Until, 0, [p = std::move(pred)] { return !p(); });
}

}  // namespace engine
