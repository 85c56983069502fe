// A sink that buffers events on the caller's thread and hands them, in batches, to a worker thread of its own.
// Accept only takes a lock and appends; the worker wakes when a batch is full, when the interval passes, on Flush
// and on destruction. The buffer is bounded: when it is full the oldest event makes room, with one warning until
// the buffer has drained again. Events the worker could not deliver go back to the front of the buffer and are
// tried again after a growing delay (up to a minute); at destruction they get one last attempt.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/sink.hpp"

namespace engine::analytics {

class QueuedSink : public Sink {
 public:
  struct Options {
    std::string name;  // for log lines: "[Analytics] <name> ..."
    std::size_t capacity = 100000;
    std::size_t batchSize = 256;
    std::chrono::milliseconds interval{250};
  };

  ~QueuedSink() override;
  QueuedSink(const QueuedSink&) = delete;
  QueuedSink& operator=(const QueuedSink&) = delete;

  void Accept(Event event) final;
  void Flush() final;

  // Events dropped so far to make room (for tests and diagnostics).
  std::uint64_t DroppedCount() const;
  std::size_t QueuedCount() const;

 protected:
  explicit QueuedSink(Options options);
  // Derived constructors call Start when they are ready; derived destructors call Stop before anything they own
  // goes away.
  void Start();
  void Stop();

  // Worker thread. Delivers the events in order; returns how many from the front were delivered (or given up on).
  // The rest are kept and retried.
  virtual std::size_t Deliver(const std::vector<Event>& batch) = 0;

 private:
  void Run();

  Options options;
  mutable std::mutex mutex;
  std::condition_variable wake;     // the worker waits on it
  std::condition_variable handled;  // Flush waits on it
  std::deque<Event> queue;
  std::uint64_t flushRequests = 0, flushesServed = 0;  // Flush tickets
  std::uint64_t dropped = 0;
  bool overflowWarned = false;
  bool stopping = false;
  int failures = 0;
  std::chrono::steady_clock::time_point retryAt{};
  std::thread worker;
};

}  // namespace engine::analytics
