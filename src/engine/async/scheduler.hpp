// Internal to the async module: the per-Engine scheduler. It is created on first use for the current Engine and
// lives exactly as long as that Engine: the Engine's stage callbacks own it, so destroying the Engine destroys
// the scheduler, which drops every pending wait (nothing resumes after teardown) and destroys every frame it
// owns (detached tasks, routines).
//
// Each frame, in Stage::Coroutines: routines whose owner stopped running are stopped; wake-ups posted from other
// threads while no frame ran are resumed; then every wait registered before this pass that is due resumes, in
// the order the waits were made. Waits made during the pass are looked at in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/waiter.hpp"

namespace engine {
class Engine;
class Component;
}  // namespace engine

namespace engine::detail {

// A frame that owns itself: a detached task or a routine.
struct Owned {
  std::uint64_t id = 0;
  std::coroutine_handle<> handle;  // null until the frame exists
  bool isRoutine = false;
  Component* owner = nullptr;  // routines only; valid while *ownerLife
  std::shared_ptr<bool> ownerLife;
  unsigned ownerDisableCount = 0;  // a disable since the start stops the routine even if re-enabled
  std::string label;  // names it in the failure log
  int executing = 0;  // > 0 while one of its coroutines runs: stopping then waits until it suspends
  bool stopRequested = false;
  bool finished = false;  // completed or stopped: the frame is gone
  std::weak_ptr<Scheduler> scheduler;
};

enum class WaitKind { GameTime, RealTime, NextFrame, Until, EndOfFrame };

class Scheduler {
 public:
  // The scheduler of the current Engine, created on first use; nullptr when no Engine exists.
  static Scheduler* Current();
  static std::shared_ptr<Scheduler> CurrentShared();

  explicit Scheduler(Engine* engine);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `amount` is seconds for the timed kinds; `pred` is the condition of Until (true: resume).
  void AddWait(std::shared_ptr<Waiter> waiter, WaitKind kind, double amount, std::function<bool()> pred = {});
  // A wake-up that arrived while no frame ran: resumed at the start of the next Coroutines pass.
  void EnqueueReady(std::shared_ptr<Waiter> waiter);

  std::uint64_t NextId() { return nextId++; }
  void Adopt(std::shared_ptr<Owned> frame);
  void Forget(std::uint64_t id);
  // Routines of one owner, or of all owners for nullptr.
  std::vector<std::shared_ptr<Owned>> Routines(const Component* owner) const;

 private:
  struct Wait {
    std::shared_ptr<Waiter> waiter;
    WaitKind kind;
    double due = 0;
    std::int64_t frame = 0;
    std::function<bool()> pred;
  };

  void RunCoroutines();
  void RunEndOfFrame();
  bool IsDue(Wait& wait);

  Engine* engine;
  std::vector<Wait> waits;
  std::vector<Wait> endOfFrame;
  std::vector<std::shared_ptr<Waiter>> ready;
  std::map<std::uint64_t, std::shared_ptr<Owned>> owned;  // ordered: teardown and sweeps run in start order
  std::uint64_t nextId = 1;
};

// True while a routine's owner still exists, is active and enabled, and has no destruction pending.
bool OwnerRunning(const Owned& routine);
// Stops a self-owned frame: destroys it now, or as soon as it suspends when one of its coroutines is running.
void StopOwned(std::shared_ptr<Owned> frame);

}  // namespace engine::detail
