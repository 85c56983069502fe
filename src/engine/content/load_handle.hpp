// One asynchronous content load and the handle callers keep of it.
//
// LoadHandle (copyable; copies share the load):
// - IsValid(): the handle refers to a load that has not been released.
// - IsDone(), Status(): Succeeded or Failed once done; None before.
// - Result(): the asset of a successful load (null otherwise, and after release); Error(): why a load failed.
// - Completion(): a task that completes when the load is done, whatever its status; it fails with
//   engine::TaskCanceledException when the load is released before it is done.
// - Release(): lets go of the load for every copy; the handle becomes invalid and drops its result.
//
// LoadOperation is the producer side, used by loaders (and test doubles). Completion and release happen on the main
// thread only: loaders post their results there. Released() may be read from any thread, so a loader can skip work
// nobody wants any more.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/async/task.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/content/asset.hpp"

namespace engine::content {

enum class LoadStatus { None, Succeeded, Failed };

class LoadOperation {
 public:
  explicit LoadOperation(std::string key) : key(std::move(key)) {}
  LoadOperation(const LoadOperation&) = delete;
  LoadOperation& operator=(const LoadOperation&) = delete;

  const std::string& Key() const { return key; }
  bool Released() const { return released.load(); }
  bool Done() const { return status != LoadStatus::None; }

  // Each returns false (and changes nothing) when the load is already done or released.
  bool Succeed(std::shared_ptr<Asset> asset);
  bool Fail(std::string error);
  void Release();

 private:
  friend class LoadHandle;
  std::string key;
  std::atomic<bool> released{false};
  LoadStatus status = LoadStatus::None;
  std::shared_ptr<Asset> result;
  std::string error;
  TaskCompletionSource<void> completion;
};

class LoadHandle {
 public:
  LoadHandle() = default;
  explicit LoadHandle(std::shared_ptr<LoadOperation> operation) : op(std::move(operation)) {}

  bool IsValid() const { return op && !op->Released(); }
  bool IsDone() const { return op && op->Done(); }
  LoadStatus Status() const { return op ? op->status : LoadStatus::None; }
  const std::string& Key() const;
  std::shared_ptr<Asset> Result() const { return IsValid() ? op->result : nullptr; }
  template <class T>
  std::shared_ptr<T> ResultAs() const {
    return std::dynamic_pointer_cast<T>(Result());
  }
  const std::string& Error() const;
  // An empty handle's completion fails with std::logic_error.
  Task<void> Completion() const;
  void Release() const {
    if (op) op->Release();
  }

  bool operator==(const LoadHandle& other) const { return op == other.op; }
  explicit operator bool() const { return static_cast<bool>(op); }

 private:
  std::shared_ptr<LoadOperation> op;
};

}  // namespace engine::content
