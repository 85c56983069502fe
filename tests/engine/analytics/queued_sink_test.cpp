#include "engine/analytics/queued_sink.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.hpp"

namespace engine::analytics {
namespace {

// What reached the worker; outlives the sink, so a test can look after the sink is gone.
struct Record {
  std::mutex mutex;
  std::vector<std::vector<std::string>> batches;
  std::thread::id worker;

  std::vector<std::vector<std::string>> Batches() {
    std::lock_guard lock(mutex);
    return batches;
  }
};

// Fails the first `failFirst` deliveries.
class RecordingSink final : public QueuedSink {
 public:
  explicit RecordingSink(std::size_t capacity, int failFirst = 0,
                         std::shared_ptr<Record> record = std::make_shared<Record>())
      : QueuedSink(Options{"recording sink", capacity, 1000, std::chrono::hours(1)}),
        record(std::move(record)),
        failures(failFirst) {
    Start();
  }
  ~RecordingSink() override { Stop(); }

  std::vector<std::vector<std::string>> Batches() const { return record->Batches(); }
  std::thread::id WorkerThread() const {
    std::lock_guard lock(record->mutex);
    return record->worker;
  }

 private:
  std::size_t Deliver(const std::vector<Event>& batch) override {
    std::lock_guard lock(record->mutex);
    record->worker = std::this_thread::get_id();
    std::vector<std::string> names;
    for (const auto& e : batch) names.push_back(e.name);
    record->batches.push_back(names);
    if (failures > 0) {
      --failures;
      return 0;
    }
    return batch.size();
  }

  std::shared_ptr<Record> record;
  int failures;
};

Event Named(std::string name) {
  Event e;
  e.name = std::move(name);
  return e;
}

TEST(QueuedSink, DeliversOnItsOwnThreadInOrder) {
  RecordingSink sink(100);
  sink.Accept(Named("a"));
  sink.Accept(Named("b"));
  sink.Flush();
  EXPECT_EQ(sink.Batches(), (std::vector<std::vector<std::string>>{{"a", "b"}}));
  EXPECT_NE(sink.WorkerThread(), std::this_thread::get_id());
  sink.Flush();  // nothing new: no empty batch
  EXPECT_EQ(sink.Batches().size(), 1u);
}

TEST(QueuedSink, AFullBufferDropsTheOldestWithOneWarning) {
  log::CaptureSink logs;
  RecordingSink sink(3);
  for (const char* n : {"1", "2", "3", "4", "5"}) sink.Accept(Named(n));
  EXPECT_EQ(sink.DroppedCount(), 2u);
  EXPECT_EQ(logs.Count(log::Level::Warning, "buffer of 3 events is full"), 1);
  sink.Flush();
  EXPECT_EQ(sink.Batches(), (std::vector<std::vector<std::string>>{{"3", "4", "5"}}));

  // After draining, a new overflow warns again.
  for (const char* n : {"6", "7", "8", "9"}) sink.Accept(Named(n));
  EXPECT_EQ(logs.Count(log::Level::Warning, "buffer of 3 events is full"), 2);
}

TEST(QueuedSink, UndeliveredEventsAreKeptAndTriedAgainBeforeNewerOnes) {
  RecordingSink sink(100, /*failFirst=*/1);
  sink.Accept(Named("a"));
  sink.Flush();
  EXPECT_EQ(sink.QueuedCount(), 1u);
  sink.Accept(Named("b"));
  sink.Flush();
  EXPECT_EQ(sink.QueuedCount(), 0u);
  EXPECT_EQ(sink.Batches(), (std::vector<std::vector<std::string>>{{"a"}, {"a", "b"}}));
}

TEST(QueuedSink, DestructionDeliversWhatIsBuffered) {
  auto record = std::make_shared<Record>();
  {
    RecordingSink sink(100, 0, record);
    sink.Accept(Named("flushed"));
    sink.Flush();
    sink.Accept(Named("at-exit"));
  }
  EXPECT_EQ(record->Batches(), (std::vector<std::vector<std::string>>{{"flushed"}, {"at-exit"}}));
}

TEST(QueuedSink, AtDestructionUndeliverableEventsAreGivenUpWithAWarning) {
  log::CaptureSink logs;
  auto record = std::make_shared<Record>();
  {
    RecordingSink sink(100, 5, record);
    sink.Accept(Named("lost"));
  }
  EXPECT_EQ(record->Batches(), (std::vector<std::vector<std::string>>{{"lost"}}));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "1 events could not be delivered"));
}

}  // namespace
}  // namespace engine::analytics
