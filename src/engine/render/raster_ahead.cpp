#include "engine/render/raster_ahead.hpp"

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/time/time.hpp"

namespace engine::raster_ahead {
namespace {

// A scene's first frames: the frame that builds it, the first drawn one, and one more for what its starts create.
constexpr std::int64_t kRecordedFrames = 3;
// A load that has not arrived by then (ten seconds at 90 frames a second) lets its pictures go.
constexpr std::int64_t kUnclaimedFrames = 900;
// Few threads: the content loader has its own, and the main loop must keep its core.
constexpr unsigned kMaxWorkers = 3;

struct Entry {
  std::string key;
  Rasterise rasterise;
  Held held;
};

struct Record {
  std::vector<Entry> entries;
  std::unordered_set<std::string> keys;
};

struct Job {
  std::string key;
  Rasterise rasterise;
  std::atomic<bool> claimed{false};  // by a worker, or by the main thread asking before any worker came to it
  std::promise<std::optional<Pixels>> done;
};

// One StartFor's work, shared by its worker threads.
struct Batch {
  std::vector<std::unique_ptr<Job>> jobs;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::atomic<size_t> finished{0};  // workers that have returned

  void Work() {
    Loop();
    ++finished;
  }
  void Loop() {
    for (size_t i = next++; i < jobs.size() && !stop; i = next++) {
      Job& job = *jobs[i];
      if (job.claimed.exchange(true)) continue;
      try {
        job.done.set_value(job.rasterise());
      } catch (...) {
        job.done.set_exception(std::current_exception());
      }
    }
  }
};

struct State {
  std::unordered_map<std::string, Record> records;
  Record* collecting = nullptr;
  const Scene* seenScene = nullptr;
  std::string seenName;
  std::int64_t seenFrame = 0;

  std::shared_ptr<Batch> batch;
  std::vector<std::thread> workers;
  // Stopped batches whose workers may still be finishing a picture: joined once they have, so stopping never waits.
  struct Retired {
    std::shared_ptr<Batch> batch;
    std::vector<std::thread> workers;
  };
  std::vector<Retired> retired;
  struct Result {
    Job* job;  // in batch
    std::future<std::optional<Pixels>> pixels;
  };
  std::unordered_map<std::string, Result> results;
  std::string resultsFor;  // the scene the results were made for
  std::int64_t startFrame = 0;
  Engine* watchingEngine = nullptr;
  int watchId = 0;
  Figures figures;

  ~State() {
    StopWork();
    JoinRetired(true);
  }

  void StopWork() {
    StopWatching();
    if (batch) {
      batch->stop = true;
      retired.push_back({std::move(batch), std::move(workers)});
    }
    workers.clear();
    batch.reset();
    figures.dropped += static_cast<std::int64_t>(results.size());
    results.clear();  // a worker still busy fulfils a promise whose future is gone: harmless
    JoinRetired(false);
  }
  void JoinRetired(bool wait) {
    std::erase_if(retired, [wait](Retired& r) {
      if (!wait && r.batch->finished < r.workers.size()) return false;
      for (auto& t : r.workers) t.join();
      return true;
    });
  }

  // Each frame's end: results are let go once their scene is past its first frames, or when it has not come.
  void Watch() {
    watchingEngine = Engine::TryCurrent();
    if (!watchingEngine) return;
    watchId = watchingEngine->AddStageCallback(Stage::EndOfFrame, [this] {
      Engine* engine = Engine::TryCurrent();
      const Scene* scene = engine ? engine->ActiveScene() : nullptr;
      const bool arrived = scene && scene->Name() == resultsFor;
      if (arrived && scene != seenScene) InFirstFrames();  // its build asked for nothing noted: start its count here
      const std::int64_t now = Time::FrameCount();
      if ((arrived && scene == seenScene && now - seenFrame >= kRecordedFrames) || now - startFrame > kUnclaimedFrames)
        StopWork();
    });
  }
  void StopWatching() {
    if (watchId && watchingEngine && Engine::TryCurrent() == watchingEngine)
      watchingEngine->RemoveStageCallback(watchId);
    watchId = 0;
    watchingEngine = nullptr;
  }

  // Follows the active scene; true while it is in its first frames.
  bool InFirstFrames() {
    Engine* engine = Engine::TryCurrent();
    const Scene* scene = engine ? engine->ActiveScene() : nullptr;
    if (!scene) return false;
    if (scene != seenScene || scene->Name() != seenName) {
      seenScene = scene;
      seenName = scene->Name();
      seenFrame = Time::FrameCount();
      records[seenName] = {};  // this build's requests replace the last one's
    }
    return Time::FrameCount() - seenFrame < kRecordedFrames;
  }
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool Recording() { return S().collecting || S().InFirstFrames(); }
bool Collecting() { return S().collecting != nullptr; }

void Note(const std::string& key, Rasterise rasterise, Held held) {
  State& s = S();
  if (!s.collecting && !s.InFirstFrames()) return;
  Record& record = s.collecting ? *s.collecting : s.records[s.seenName];
  if (!record.keys.insert(key).second) return;
  record.entries.push_back({key, std::move(rasterise), std::move(held)});
}

std::optional<std::optional<Pixels>> Take(const std::string& key) {
  State& s = S();
  auto it = s.results.find(key);
  if (it == s.results.end()) return std::nullopt;
  State::Result result = std::move(it->second);
  s.results.erase(it);
  // Not begun yet: made here rather than waited for behind the others.
  if (!result.job->claimed.exchange(true)) {
    ++s.figures.madeHere;
    return result.job->rasterise();
  }
  if (result.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) ++s.figures.waited;
  try {
    std::optional<Pixels> pixels = result.pixels.get();
    ++s.figures.taken;
    return pixels;
  } catch (...) {
    return std::nullopt;  // the caller makes it itself and logs what goes wrong
  }
}

int StartFor(const std::string& scene, const std::function<void()>& requests) {
  State& s = S();
  s.StopWork();
  Record wanted;
  if (auto found = s.records.find(scene); found != s.records.end()) wanted = found->second;
  if (requests) {
    s.collecting = &wanted;
    try {
      requests();
    } catch (...) {
      s.collecting = nullptr;
      throw;
    }
    s.collecting = nullptr;
  }
  auto batch = std::make_shared<Batch>();
  for (const Entry& entry : wanted.entries) {
    if (entry.held && entry.held()) continue;
    auto job = std::make_unique<Job>();
    job->key = entry.key;
    job->rasterise = entry.rasterise;
    batch->jobs.push_back(std::move(job));
  }
  if (batch->jobs.empty()) return 0;
  for (auto& job : batch->jobs) s.results.emplace(job->key, State::Result{job.get(), job->done.get_future()});
  s.resultsFor = scene;
  s.startFrame = Time::FrameCount();
  s.batch = batch;
  s.Watch();
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t n = std::min<size_t>({kMaxWorkers, cores / 2, batch->jobs.size()});
  for (size_t i = 0; i < n; ++i) s.workers.emplace_back([batch] { batch->Work(); });
  const int started = static_cast<int>(batch->jobs.size());
  s.figures.started += started;
  return started;
}

Figures Counts() { return S().figures; }

void Reset() {
  State& s = S();
  s.StopWork();
  s.JoinRetired(true);
  s.records.clear();
  s.seenScene = nullptr;
  s.seenName.clear();
  s.figures = {};
}

}  // namespace engine::raster_ahead
