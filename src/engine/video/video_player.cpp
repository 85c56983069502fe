#include "engine/video/video_player.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_decoder.hpp"

namespace engine::video {
namespace {
// Frames decoded ahead of the clock: enough to ride over a slow frame, few enough to keep memory small
// (a 1080 × 1920 frame is 8 MB).
constexpr size_t kQueuedFrames = 3;
}  // namespace

// Shared by the main loop and the decoding thread; everything below the mutex is guarded by it.
struct VideoPlayer::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<VideoFrame> frames;
  bool stop = false;
  bool done = false;   // no more frames will come
  double endTime = 0;  // when done: the time at which the clip is over
  int width = 0, height = 0;
  std::string error;  // when done: why the clip could not be played to its end
  std::thread thread;

  void Run(std::filesystem::path file) {
    VideoDecoder decoder;
    std::string message;
    if (!decoder.Open(file, &message)) {
      Finish(0, message);
      return;
    }
    {
      std::lock_guard lock(mutex);
      width = decoder.Width();
      height = decoder.Height();
    }
    const double frameLength = decoder.FrameRate() > 0 ? 1 / decoder.FrameRate() : 1.0 / 30;
    double last = -frameLength;
    for (;;) {
      VideoFrame frame;
      const auto status = decoder.Next(frame, &message);
      if (status != VideoDecoder::Status::Frame) {
        Finish(last + frameLength, status == VideoDecoder::Status::Error ? message : std::string{});
        return;
      }
      last = frame.time;
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return stop || frames.size() < kQueuedFrames; });
      if (stop) return;
      frames.push_back(std::move(frame));
    }
  }

  void Finish(double end, std::string message) {
    std::lock_guard lock(mutex);
    done = true;
    endTime = end;
    error = std::move(message);
  }

  void Join() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() {
  if (worker) worker->Join();
}

std::filesystem::path VideoPlayer::Resolve() const {
  if (clip.empty() || clip.is_absolute()) return clip;
  return paths::AssetsDirectory() / clip;
}

void VideoPlayer::Play() {
  Stop();
  clock = 0;
  framesShown = 0;
  playing = true;
  worker = std::make_shared<Worker>();
  worker->thread = std::thread([w = worker.get(), file = Resolve()] { w->Run(file); });
}

void VideoPlayer::Stop() {
  playing = false;
  if (worker) {
    worker->Join();
    worker.reset();
  }
}

int VideoPlayer::Width() const { return texture ? texture->Width() : 0; }
int VideoPlayer::Height() const { return texture ? texture->Height() : 0; }

void VideoPlayer::Update() {
  if (!playing || !worker) return;
  clock += engine::Time::UnscaledDeltaTime();
  std::optional<VideoFrame> due;
  bool over = false;
  std::string error;
  {
    std::lock_guard lock(worker->mutex);
    // Frames whose time has passed are skipped to the newest due one: the clip keeps its own pace.
    while (!worker->frames.empty() && worker->frames.front().time <= clock) {
      due = std::move(worker->frames.front());
      worker->frames.pop_front();
    }
    if (worker->done && worker->frames.empty() && (!worker->error.empty() || clock >= worker->endTime)) {
      over = true;
      error = worker->error;
    }
  }
  worker->wake.notify_one();
  if (due) {
    if (texture && texture->Width() == due->pixels.width && texture->Height() == due->pixels.height) {
      texture->SetPixels(std::move(due->pixels));
    } else {
      texture = MakeTexture(std::move(due->pixels), clip.filename().string());
    }
    ++framesShown;
    if (targetImage) {
      targetImage->texture = texture;
      targetImage->SetVerticesDirty();
    }
  }
  if (over) {
    if (!error.empty()) log::Error("[Video] The clip '{}' cannot be played: {}", clip.string(), error);
    Finish();
  }
}

void VideoPlayer::Finish() {
  Stop();
  loopPointReached.Raise(this);
}

void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::OnDestroy() { Stop(); }

}  // namespace engine::video
