// Where analytics events go. Every event of every service passes to each registered sink in registration order.
// Accept runs on the caller's thread (the main loop) and must be cheap: a sink that does I/O buffers the event and
// does the work on its own thread.
#pragma once

#include <memory>

#include "engine/analytics/event.hpp"

namespace engine::analytics {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Accept(Event event) = 0;
  // Blocks until every event accepted before the call has been handled once (written, sent, or given up on).
  virtual void Flush() {}
};

// Registers a sink; returns an id for RemoveSink. Thread-safe.
int AddSink(std::shared_ptr<Sink> sink);
void RemoveSink(int id);
void RemoveAllSinks();
void FlushSinks();

// Stamps the event with the time of the injectable clock and hands it to every sink.
void Emit(Event event);

}  // namespace engine::analytics
