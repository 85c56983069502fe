#include "engine/analytics/queued_sink.hpp"

#include <algorithm>
#include <utility>

#include "engine/log/log.hpp"

namespace engine::analytics {

namespace {

constexpr std::chrono::milliseconds kMaxRetryDelay{60000};

std::chrono::milliseconds RetryDelay(int failures) {
  std::chrono::milliseconds delay(1000LL << std::min(failures - 1, 6));
  return std::min(delay, kMaxRetryDelay);
}

}  // namespace

QueuedSink::QueuedSink(Options o) : options(std::move(o)) {
  if (options.capacity == 0) options.capacity = 1;
  if (options.batchSize == 0) options.batchSize = 1;
}

QueuedSink::~QueuedSink() {
  // Stop must have run in the derived destructor (Deliver is gone by now); this only guards against a missed one.
  if (worker.joinable()) {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    worker.join();
  }
}

void QueuedSink::Start() {
  worker = std::thread([this] { Run(); });
}

void QueuedSink::Stop() {
  if (!worker.joinable()) return;
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  worker.join();
}

void QueuedSink::Accept(Event event) {
  bool warn = false, notify = false;
  {
    std::lock_guard lock(mutex);
    if (queue.size() >= options.capacity) {
      queue.pop_front();
      ++dropped;
      if (!overflowWarned) overflowWarned = warn = true;
    }
    queue.push_back(std::move(event));
    // Waking the worker costs a system call: only when a batch is complete, not for every event.
    notify = queue.size() == options.batchSize;
  }
  if (notify) wake.notify_one();
  if (warn)
    log::Warning("[Analytics] {} cannot keep up: its buffer of {} events is full, the oldest are dropped", options.name,
                 options.capacity);
}

void QueuedSink::Flush() {
  std::unique_lock lock(mutex);
  if (!worker.joinable()) return;
  // The worker serves a ticket by attempting everything queued when it saw the ticket, which includes every event
  // accepted before this call.
  std::uint64_t ticket = ++flushRequests;
  wake.notify_one();
  handled.wait(lock, [&] { return flushesServed >= ticket || stopping; });
}

std::uint64_t QueuedSink::DroppedCount() const {
  std::lock_guard lock(mutex);
  return dropped;
}

std::size_t QueuedSink::QueuedCount() const {
  std::lock_guard lock(mutex);
  return queue.size();
}

void QueuedSink::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    auto due = [&] {
      if (stopping || flushRequests != flushesServed) return true;
      if (failures > 0) return std::chrono::steady_clock::now() >= retryAt;
      return queue.size() >= options.batchSize;
    };
    if (failures > 0)
      wake.wait_until(lock, retryAt, due);
    else
      wake.wait_for(lock, options.interval, due);

    bool final = stopping;
    bool inBackoff = failures > 0 && std::chrono::steady_clock::now() < retryAt;
    bool urgent = final || flushRequests != flushesServed;
    std::uint64_t flushTarget = flushRequests;

    if (!queue.empty() && (urgent || !inBackoff)) {
      // Only the swap happens under the lock, so Accept on the main thread never waits for the copy.
      std::deque<Event> taken;
      taken.swap(queue);
      lock.unlock();
      std::vector<Event> batch(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
      taken.clear();
      std::size_t delivered = std::min(Deliver(batch), batch.size());
      lock.lock();

      if (delivered < batch.size() && !final) {
        // Undelivered events go back before anything accepted meanwhile, within the capacity.
        std::size_t room = options.capacity > queue.size() ? options.capacity - queue.size() : 0;
        std::size_t keep = std::min(batch.size() - delivered, room);
        dropped += batch.size() - delivered - keep;
        queue.insert(queue.begin(), std::make_move_iterator(batch.end() - static_cast<std::ptrdiff_t>(keep)),
                     std::make_move_iterator(batch.end()));
        ++failures;
        retryAt = std::chrono::steady_clock::now() + RetryDelay(failures);
      } else if (delivered < batch.size()) {
        dropped += batch.size() - delivered;
        std::size_t lost = batch.size() - delivered;
        lock.unlock();
        log::Warning("[Analytics] {}: {} events could not be delivered before shutdown", options.name, lost);
        lock.lock();
      } else {
        failures = 0;
        if (queue.empty()) overflowWarned = false;
      }
    }
    if (urgent) flushesServed = flushTarget;
    handled.notify_all();
    if (final && queue.empty()) return;
    if (final) continue;  // events accepted during the last delivery still get their attempt
  }
}

}  // namespace engine::analytics
