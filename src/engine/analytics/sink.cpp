#include "engine/analytics/sink.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/time/time.hpp"

namespace engine::analytics {

namespace {

struct Registry {
  std::mutex mutex;
  int nextId = 1;
  std::vector<std::pair<int, std::shared_ptr<Sink>>> sinks;
};

Registry& Sinks() {
  static Registry registry;
  return registry;
}

std::vector<std::shared_ptr<Sink>> Snapshot() {
  auto& r = Sinks();
  std::lock_guard lock(r.mutex);
  std::vector<std::shared_ptr<Sink>> out;
  out.reserve(r.sinks.size());
  for (auto& [id, sink] : r.sinks) out.push_back(sink);
  return out;
}

}  // namespace

int AddSink(std::shared_ptr<Sink> sink) {
  auto& r = Sinks();
  std::lock_guard lock(r.mutex);
  int id = r.nextId++;
  r.sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  std::shared_ptr<Sink> removed;  // released outside the lock: a sink's destructor may flush and join
  {
    auto& r = Sinks();
    std::lock_guard lock(r.mutex);
    for (auto it = r.sinks.begin(); it != r.sinks.end(); ++it) {
      if (it->first == id) {
        removed = std::move(it->second);
        r.sinks.erase(it);
        break;
      }
    }
  }
}

void RemoveAllSinks() {
  std::vector<std::pair<int, std::shared_ptr<Sink>>> removed;
  {
    auto& r = Sinks();
    std::lock_guard lock(r.mutex);
    removed.swap(r.sinks);
  }
}

void FlushSinks() {
  for (auto& sink : Snapshot()) sink->Flush();
}

void Emit(Event event) {
  event.time = Time::UtcNow();
  auto& r = Sinks();
  std::unique_lock lock(r.mutex);
  if (r.sinks.empty()) return;
  if (r.sinks.size() == 1) {
    auto sink = r.sinks.front().second;
    lock.unlock();
    sink->Accept(std::move(event));
    return;
  }
  auto sinks = r.sinks;
  lock.unlock();
  for (std::size_t i = 0; i + 1 < sinks.size(); ++i) sinks[i].second->Accept(event);
  sinks.back().second->Accept(std::move(event));
}

}  // namespace engine::analytics
