#include "engine/core/main_thread.hpp"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/log/log.hpp"

namespace engine::main_thread {
namespace {
std::mutex mutex;
std::deque<std::function<void()>> queue;
std::thread::id mainId = std::this_thread::get_id();
}  // namespace

void Post(std::function<void()> work) {
  std::lock_guard lock(mutex);
  queue.push_back(std::move(work));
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

bool IsMainThread() { return std::this_thread::get_id() == mainId; }

void BindToCurrentThread() { mainId = std::this_thread::get_id(); }

}  // namespace engine::main_thread
