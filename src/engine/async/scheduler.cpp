#include "engine/async/scheduler.hpp"

#include <deque>
#include <utility>

#include "engine/async/task.hpp"
#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/time/time.hpp"

namespace engine::detail {
namespace {

// Frame times are sums of many deltas: a wait of 0.2 s at 60 fps must not miss its frame by a rounding error.
constexpr double kTimeTolerance = 1e-9;

Scheduler* current = nullptr;
std::weak_ptr<Scheduler> currentWeak;

int resumeDepth = 0;
std::deque<std::shared_ptr<Waiter>> deferred;
std::deque<std::coroutine_handle<>> continuations;

TaskPromiseBase* TopOf(TaskPromiseBase* p) {
  while (p && p->parent) p = p->parent;
  return p;
}

std::shared_ptr<Owned> OwnerOf(const Waiter& w) {
  TaskPromiseBase* top = TopOf(w.promise);
  return top ? top->owned : nullptr;
}

bool Abandoned(const Waiter& w) { return w.cancelled || w.resumed || (w.hadScheduler && w.scheduler.expired()); }

// A waiter inside a routine whose owner stopped running stops that routine instead of resuming it.
bool StopIfOwnerGone(const std::shared_ptr<Owned>& frame) {
  if (!frame || !frame->isRoutine) return false;
  if (!frame->stopRequested && OwnerRunning(*frame)) return false;
  StopOwned(frame);
  return true;
}

void ResumeOne(const std::shared_ptr<Waiter>& w) {
  if (Abandoned(*w)) return;
  std::shared_ptr<Owned> frame = OwnerOf(*w);
  if (StopIfOwnerGone(frame)) return;
  w->resumed = true;
  if (frame) ++frame->executing;
  w->handle.resume();
  // Awaiters of the tasks this resumption completed: they belong to the same chain.
  while (!continuations.empty()) {
    std::coroutine_handle<> next = continuations.front();
    continuations.pop_front();
    next.resume();
  }
  if (frame) {
    --frame->executing;
    // A routine that stopped itself, or disabled its owner, goes as soon as it has suspended.
    if (!frame->finished && frame->isRoutine && (frame->stopRequested || !OwnerRunning(*frame))) {
      frame->stopRequested = true;
      if (frame->executing == 0) StopOwned(frame);
    }
  }
}

void OnPosted(const std::shared_ptr<Waiter>& w) {
  if (w->cancelled) return;
  std::shared_ptr<Scheduler> s = w->scheduler.lock();
  if (w->hadScheduler && !s) return;  // its Engine is gone
  Engine* e = Engine::TryCurrent();
  if (s && e && !e->InFrame()) {
    s->EnqueueReady(w);  // drained outside a frame (engine teardown, a test pumping by hand): wait for a frame
    return;
  }
  Resume(w);
}

}  // namespace

// --- Resumption ---------------------------------------------------------------------------------------------------

std::shared_ptr<Waiter> MakeWaiter(std::coroutine_handle<> h, TaskPromiseBase* p) {
  auto w = std::make_shared<Waiter>();
  w->handle = h;
  w->promise = p;
  if (auto s = Scheduler::CurrentShared()) {
    w->scheduler = s;
    w->hadScheduler = true;
  }
  return w;
}

void Resume(const std::shared_ptr<Waiter>& waiter) {
  if (resumeDepth > 0) {
    deferred.push_back(waiter);
    return;
  }
  ++resumeDepth;
  ResumeOne(waiter);
  while (!deferred.empty()) {
    std::shared_ptr<Waiter> next = std::move(deferred.front());
    deferred.pop_front();
    ResumeOne(next);
  }
  --resumeDepth;
}

bool QueueContinuation(std::coroutine_handle<> continuation) {
  if (resumeDepth == 0) return false;
  continuations.push_back(continuation);
  return true;
}

void ResumeFromAnyThread(std::shared_ptr<Waiter> waiter) {
  if (main_thread::IsMainThread()) {
    Resume(waiter);
    return;
  }
  main_thread::Post([w = std::move(waiter)] { OnPosted(w); });
}

// --- Self-owned frames --------------------------------------------------------------------------------------------

bool OwnerRunning(const Owned& routine) {
  return routine.ownerLife && *routine.ownerLife && routine.owner->IsActiveAndEnabled() &&
         !routine.owner->DestroyRequested() && routine.owner->DisableCount() == routine.ownerDisableCount;
}

void StopOwned(std::shared_ptr<Owned> frame) {
  if (!frame || frame->finished) return;
  if (frame->executing > 0) {
    frame->stopRequested = true;
    return;
  }
  frame->finished = true;
  if (auto s = frame->scheduler.lock()) s->Forget(frame->id);
  if (frame->handle) std::exchange(frame->handle, {}).destroy();
}

// --- Scheduler ----------------------------------------------------------------------------------------------------

Scheduler* Scheduler::Current() { return CurrentShared().get(); }

std::shared_ptr<Scheduler> Scheduler::CurrentShared() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  if (current && current->engine == e) return currentWeak.lock();
  auto s = std::make_shared<Scheduler>(e);
  current = s.get();
  currentWeak = s;
  // The engine's stage list owns the scheduler: it goes when the Engine goes.
  e->AddStageCallback(Stage::Coroutines, [s] { s->RunCoroutines(); });
  e->AddStageCallback(Stage::EndOfFrame, [s] { s->RunEndOfFrame(); });
  return s;
}

Scheduler::Scheduler(Engine* e) : engine(e) {}

Scheduler::~Scheduler() {
  if (current == this) {
    current = nullptr;
    currentWeak.reset();
  }
  waits.clear();
  endOfFrame.clear();
  ready.clear();
  auto frames = std::move(owned);
  owned.clear();
  for (auto& [id, frame] : frames) {
    if (frame->finished) continue;
    frame->finished = true;
    if (frame->handle) std::exchange(frame->handle, {}).destroy();
  }
}

void Scheduler::AddWait(std::shared_ptr<Waiter> waiter, WaitKind kind, double amount, std::function<bool()> pred) {
  if (!(amount > 0)) amount = 0;  // negative or NaN: due at the next look
  Wait wait{std::move(waiter), kind};
  switch (kind) {
    case WaitKind::GameTime:
      wait.due = Time::TimeSeconds() + amount;
      break;
    case WaitKind::RealTime:
      wait.due = Time::RealtimeSinceStartup() + amount;
      break;
    case WaitKind::NextFrame:
      wait.frame = Time::FrameCount();
      break;
    case WaitKind::Until:
      wait.pred = std::move(pred);
      break;
    case WaitKind::EndOfFrame:
      endOfFrame.push_back(std::move(wait));
      return;
  }
  waits.push_back(std::move(wait));
}

void Scheduler::EnqueueReady(std::shared_ptr<Waiter> waiter) { ready.push_back(std::move(waiter)); }

void Scheduler::Adopt(std::shared_ptr<Owned> frame) { owned.emplace(frame->id, std::move(frame)); }

void Scheduler::Forget(std::uint64_t id) { owned.erase(id); }

std::vector<std::shared_ptr<Owned>> Scheduler::Routines(const Component* owner) const {
  std::vector<std::shared_ptr<Owned>> out;
  for (auto& [id, frame] : owned)
    if (frame->isRoutine && !frame->finished && (!owner || frame->owner == owner)) out.push_back(frame);
  return out;
}

bool Scheduler::IsDue(Wait& wait) {
  switch (wait.kind) {
    case WaitKind::GameTime:
      return Time::TimeSeconds() >= wait.due - kTimeTolerance;
    case WaitKind::RealTime:
      return Time::RealtimeSinceStartup() >= wait.due - kTimeTolerance;
    case WaitKind::NextFrame:
      return Time::FrameCount() > wait.frame;
    case WaitKind::Until:
      // A condition inside a stopped routine must not even be evaluated: it may read what the owner tore down.
      if (StopIfOwnerGone(OwnerOf(*wait.waiter))) return false;
      try {
        return wait.pred();
      } catch (...) {
        wait.waiter->error = std::current_exception();
        return true;
      }
    case WaitKind::EndOfFrame:
      return true;
  }
  return false;
}

void Scheduler::RunCoroutines() {
  for (auto& routine : Routines(nullptr))
    if (routine->executing == 0 && !OwnerRunning(*routine)) StopOwned(routine);

  auto wake = std::move(ready);
  ready.clear();
  for (auto& w : wake) Resume(w);

  // A snapshot: resumed coroutines add waits for the next frame, and may cancel waits still in the batch.
  auto batch = std::move(waits);
  waits.clear();
  std::vector<Wait> keep;
  keep.reserve(batch.size());
  for (auto& wait : batch) {
    if (Abandoned(*wait.waiter)) continue;
    if (IsDue(wait)) {
      Resume(wait.waiter);
      continue;
    }
    if (!Abandoned(*wait.waiter)) keep.push_back(std::move(wait));
  }
  for (auto& added : waits) keep.push_back(std::move(added));
  waits = std::move(keep);
}

void Scheduler::RunEndOfFrame() {
  auto batch = std::move(endOfFrame);
  endOfFrame.clear();
  for (auto& wait : batch)
    if (!Abandoned(*wait.waiter)) Resume(wait.waiter);
}

}  // namespace engine::detail
