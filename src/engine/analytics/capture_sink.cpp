#include "engine/analytics/capture_sink.hpp"

#include <utility>

namespace engine::analytics {

void CaptureSink::Accept(Event event) {
  std::lock_guard lock(mutex);
  events.push_back(std::move(event));
}

std::vector<Event> CaptureSink::Events() const {
  std::lock_guard lock(mutex);
  return events;
}

std::vector<Event> CaptureSink::Events(EventKind kind) const {
  std::lock_guard lock(mutex);
  std::vector<Event> out;
  for (const auto& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<std::string> CaptureSink::DesignNames() const {
  std::lock_guard lock(mutex);
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == EventKind::Design) out.push_back(e.name);
  return out;
}

void CaptureSink::Clear() {
  std::lock_guard lock(mutex);
  events.clear();
}

}  // namespace engine::analytics
