#include "engine/async/routine.hpp"

#include <cassert>

#include "engine/async/scheduler.hpp"
#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"

namespace engine {

bool RoutineHandle::Running() const {
  auto r = record.lock();
  return r && !r->finished && !r->stopRequested;
}

void RoutineHandle::Stop() const { StopRoutine(*this); }

namespace detail {

RoutineAccess::StartScope::StartScope(Owned& r) : record(r) { ++record.executing; }
RoutineAccess::StartScope::~StartScope() { --record.executing; }

std::shared_ptr<Owned> RoutineAccess::Begin(Component* owner) {
  assert(owner && "StartRoutine needs the component that owns the routine");
  auto scheduler = Scheduler::CurrentShared();
  assert(scheduler && "StartRoutine needs a running Engine");
  const std::string name = owner->GetNode() ? owner->GetNode()->Name() : std::string();
  if (!owner->IsActiveAndEnabled() || owner->DestroyRequested()) {
    log::Warning("[Routine] A routine was not started: its component on '{}' is not active and enabled", name);
    return nullptr;
  }
  auto record = std::make_shared<Owned>();
  record->id = scheduler->NextId();
  record->isRoutine = true;
  record->owner = owner;
  record->ownerLife = owner->LifeToken();
  record->ownerDisableCount = owner->DisableCount();
  record->label = name;
  record->scheduler = scheduler;
  scheduler->Adopt(record);
  return record;
}

RoutineHandle RoutineAccess::Finish(const std::shared_ptr<Owned>& record, Task<void> task) {
  RoutineHandle handle;
  handle.record = record;
  TaskPromiseBase* p = TaskAccess::Promise(task);
  if (!p || task.Done()) {
    // It ran to its end without suspending; the task goes out of scope here with its frame.
    if (p && p->exception) LogFailure("[Routine] A routine of '" + record->label + "'", p->exception);
    StopOwned(record);
    return handle;
  }
  assert(!p->continuation && "a task that is being awaited cannot become a routine");
  record->handle = TaskAccess::Release(task);
  p->owned = record;
  // Its first part may have stopped it, or disabled its owner.
  if (record->stopRequested || !OwnerRunning(*record)) StopOwned(record);
  return handle;
}

}  // namespace detail

RoutineHandle StartRoutine(Component* owner, Task<void> routine) {
  auto record = detail::RoutineAccess::Begin(owner);
  if (!record) return {};
  return detail::RoutineAccess::Finish(record, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto record = detail::RoutineAccess::Record(handle)) detail::StopOwned(record);
}

void StopAllRoutines(Component* owner) {
  if (!owner) return;
  if (auto* scheduler = detail::Scheduler::Current())
    for (auto& record : scheduler->Routines(owner)) detail::StopOwned(record);
}

}  // namespace engine
