#include "engine/content/load_handle.hpp"

#include <stdexcept>

namespace engine::content {
namespace {
const std::string& Empty() {
  static const std::string kEmpty;
  return kEmpty;
}

Task<void> FailedCompletion() {
  throw std::logic_error("Completion of an empty content handle");
  co_return;
}
}  // namespace

bool LoadOperation::Succeed(std::shared_ptr<Asset> asset) {
  if (Done() || Released()) return false;
  status = LoadStatus::Succeeded;
  result = std::move(asset);
  completion.TrySetResult();
  return true;
}

bool LoadOperation::Fail(std::string reason) {
  if (Done() || Released()) return false;
  status = LoadStatus::Failed;
  error = std::move(reason);
  completion.TrySetResult();
  return true;
}

void LoadOperation::Release() {
  if (released.exchange(true)) return;
  result.reset();
  if (!Done())
    completion.TrySetException(
        std::make_exception_ptr(TaskCanceledException("The load of " + key + " was released before it finished")));
}

const std::string& LoadHandle::Key() const { return op ? op->key : Empty(); }
const std::string& LoadHandle::Error() const { return op ? op->error : Empty(); }

Task<void> LoadHandle::Completion() const {
  if (!op) return FailedCompletion();
  return op->completion.Task();
}

}  // namespace engine::content
