// Keeps every event it is given, for tests. Register it with AddSink; read what the code under test sent.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/analytics/sink.hpp"

namespace engine::analytics {

class CaptureSink final : public Sink {
 public:
  void Accept(Event event) override;

  std::vector<Event> Events() const;
  std::vector<Event> Events(EventKind kind) const;
  // Names of the design events, in order.
  std::vector<std::string> DesignNames() const;
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<Event> events;
};

}  // namespace engine::analytics
