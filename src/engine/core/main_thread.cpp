#include "engine/core/main_thread.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/log/log.hpp"

namespace engine::main_thread {
namespace {
std::mutex mutex;
std::condition_variable posted;
std::deque<std::function<void()>> queue;
// Read from every thread (IsMainThread), written when an engine binds the loop's thread.
std::atomic<std::thread::id> mainId{std::this_thread::get_id()};
std::atomic<void (*)()> wakeHook{nullptr};
}  // namespace

void Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(work));
  }
  posted.notify_all();
  if (auto hook = wakeHook.load(std::memory_order_acquire)) hook();
}

int Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex);
    batch.swap(queue);
  }
  int n = 0;
  for (auto& work : batch) {
    ++n;
    try {
      work();
    } catch (const std::exception& e) {
      log::Error("Posted work failed: {}", e.what());
    }
  }
  return n;
}

int Discard() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex);
    dropped.swap(queue);
  }
  return static_cast<int>(dropped.size());
}

bool IsMainThread() { return std::this_thread::get_id() == mainId.load(std::memory_order_acquire); }

void BindToCurrentThread() { mainId.store(std::this_thread::get_id(), std::memory_order_release); }

bool WaitForWork(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex);
  return posted.wait_until(lock, deadline, [] { return !queue.empty(); });
}

bool HasWork() {
  std::lock_guard lock(mutex);
  return !queue.empty();
}

void SetWakeHook(void (*hook)()) { wakeHook.store(hook, std::memory_order_release); }

}  // namespace engine::main_thread
