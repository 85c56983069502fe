#include "engine/async/task_completion_source.hpp"

#include <algorithm>

namespace engine::detail {

bool CompletionCore::AddWaiter(std::shared_ptr<Waiter> waiter) {
  std::lock_guard lock(mutex);
  if (completed) return false;
  waiters.push_back(std::move(waiter));
  return true;
}

void CompletionCore::RemoveWaiter(const Waiter* waiter) {
  std::lock_guard lock(mutex);
  std::erase_if(waiters, [waiter](const std::shared_ptr<Waiter>& w) { return w.get() == waiter; });
}

}  // namespace engine::detail
