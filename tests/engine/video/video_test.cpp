#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/video/video_decoder.hpp"
#include "engine/video/video_player.hpp"
#include "engine/video/video_surface.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::video::VideoDecoder;
using engine::video::VideoFrame;
using engine::video::VideoPlayer;

// The clips of the video walkthrough, as tools/gen/gen_tutorial_clips.sh renders them: 15 frames a second.
struct CommittedClip {
  const char* file;
  int frames;
};
constexpr CommittedClip kClips[] = {
    {"tutorial/clips/attack.webm", 45}, {"tutorial/clips/answer.webm", 45}, {"tutorial/clips/clocks.webm", 60}};

TEST(VideoDecoderTest, CommittedClipsDecodeToTheirFrameCountAndSize) {
  for (const auto& clip : kClips) {
    SCOPED_TRACE(clip.file);
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(engine::paths::AssetsDirectory() / clip.file, &error)) << error;
    EXPECT_EQ(decoder.Width(), 1080);
    EXPECT_EQ(decoder.Height(), 1920);
    EXPECT_DOUBLE_EQ(decoder.FrameRate(), 15);
    int frames = 0;
    double last = -1;
    VideoFrame frame;
    while (decoder.Next(frame, &error) == VideoDecoder::Status::Frame) {
      ASSERT_EQ(frame.pixels.width, 1080);
      ASSERT_EQ(frame.pixels.height, 1920);
      ASSERT_EQ(frame.pixels.rgba.size(), 1080u * 1920u * 4u);
      EXPECT_GT(frame.time, last) << "frame " << frames;
      last = frame.time;
      ++frames;
    }
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(frames, clip.frames);
    EXPECT_NEAR(last, (clip.frames - 1) / 15.0, 1e-3);
    EXPECT_EQ(decoder.Next(frame, &error), VideoDecoder::Status::End) << "the end stays the end";
  }
}

TEST(VideoDecoderTest, DecodedPixelsShowThePicture) {
  // The clip's first frame is the mock match: the dark background at the bottom, the blue players bar at the top.
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(engine::paths::AssetsDirectory() / "tutorial/clips/clocks.webm", &error)) << error;
  VideoFrame frame;
  ASSERT_EQ(decoder.Next(frame, &error), VideoDecoder::Status::Frame);
  const engine::Rgba bar = frame.pixels.At(360, 56);
  EXPECT_GT(bar.b, 200);
  EXPECT_LT(bar.r, 120);
  const engine::Rgba ground = frame.pixels.At(540, 1880);
  EXPECT_LT(ground.r + ground.g + ground.b, 200);
  EXPECT_EQ(ground.a, 255);
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness{1.0 / 60};
  engine::log::CaptureSink log;
  VideoPlayer* player = nullptr;
  engine::RawImage* image = nullptr;
  int ends = 0;
  double endedAt = -1;

  VideoPlayerTest() {
    engine::Node* canvas = engine::ui::CreateCanvas();
    engine::Node* surface = engine::ui::CreateRect(canvas, "surface", {}, {540, 960});
    image = surface->AddComponent<engine::RawImage>();
    player = surface->AddComponent<VideoPlayer>();
    player->targetImage = image;
    player->loopPointReached.Add([this](VideoPlayer* p) {
      ++ends;
      endedAt = p->Time();
    });
  }

  // Plays to the end at the given game frame length; real sleeps let the decoding thread keep up.
  void PlayToEnd(double frame, int sleepMs = 1) {
    player->Play();
    ASSERT_TRUE(harness.RunUntil([&] { return ends > 0; }, 20000, frame, sleepMs)) << "no end of clip";
  }
};

TEST_F(VideoPlayerTest, ShowsTheClipOnTheImageAtItsOwnRateAndEndsOnce) {
  player->clip = "tutorial/clips/attack.webm";
  for (double frame : {1.0 / 240, 1.0 / 10}) {
    SCOPED_TRACE(frame);
    ends = 0;
    // The slow game gets real time enough for the decoder to stay ahead of the clip's clock (even when built
    // with sanitizers); a decoder that falls behind shows every frame late instead of skipping.
    PlayToEnd(frame, frame > 0.05 ? 50 : 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    // The clip lasts 45 frames at 15 per second: never over before 3 s of its clock, whatever the frame rate.
    EXPECT_GE(endedAt, 3.0 - 1e-6);
    // A fast game shows each clip frame once rather than one per game frame; a slow one skips frames to keep pace.
    EXPECT_GE(player->FramesShown(), 1);
    EXPECT_LE(player->FramesShown(), 45);
    if (frame < 0.05) {
      EXPECT_GE(player->FramesShown(), 30) << "a fast game should see most frames";
    } else {
      EXPECT_LE(player->FramesShown(), 32) << "3 s at 10 game frames a second";
    }
    ASSERT_TRUE(image->texture);
    EXPECT_EQ(image->texture, player->Texture());
    EXPECT_EQ(image->texture->Width(), 1080);
    EXPECT_EQ(image->texture->Height(), 1920);
    harness.RunFrames(30, frame);
    EXPECT_EQ(ends, 1) << "looping is off: one end per play";
  }
  EXPECT_EQ(log.Count(engine::log::Level::Error, "[Video]"), 0);
}

TEST_F(VideoPlayerTest, EveryNewFrameMovesTheTextureVersionOn) {
  player->clip = "tutorial/clips/clocks.webm";
  player->Play();
  ASSERT_TRUE(harness.RunUntil([&] { return image->texture != nullptr; }, 5000, 1.0 / 60, 1));
  const auto first = image->texture->Version();
  ASSERT_TRUE(harness.RunUntil([&] { return image->texture->Version() != first; }, 5000, 1.0 / 60, 1));
  EXPECT_GT(player->FramesShown(), 1);
  player->Stop();
  const auto stopped = image->texture->Version();
  harness.RunFrames(20);
  EXPECT_EQ(image->texture->Version(), stopped) << "a stopped player shows its last frame";
  EXPECT_EQ(ends, 0) << "Stop raises no end";
}

TEST_F(VideoPlayerTest, AClipThatCannotBePlayedEndsWithOneError) {
  testing_support::TempDir dir;
  {
    std::ofstream garbage(dir.File("garbage.webm"), std::ios::binary);
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) garbage.put(static_cast<char>(random()));
  }
  { std::ofstream empty(dir.File("empty.webm"), std::ios::binary); }
  for (const std::string& file : {dir.File("missing.webm"), dir.File("garbage.webm"), dir.File("empty.webm")}) {
    SCOPED_TRACE(file);
    log.Clear();
    ends = 0;
    player->clip = file;
    PlayToEnd(1.0 / 60);
    harness.RunFrames(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "[Video]"), 1);
    EXPECT_EQ(player->FramesShown(), 0);
  }
}

TEST_F(VideoPlayerTest, ATruncatedClipShowsWhatItHasAndEnds) {
  testing_support::TempDir dir;
  std::ifstream in(engine::paths::AssetsDirectory() / "tutorial/clips/attack.webm", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  {
    std::ofstream out(dir.File("cut.webm"), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 4 / 5));
  }
  player->clip = dir.File("cut.webm");
  PlayToEnd(1.0 / 60);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(player->FramesShown(), 1);
  EXPECT_LE(log.Count(engine::log::Level::Error, "[Video]"), 1);
}

TEST_F(VideoPlayerTest, DestroyingAPlayingPlayerStopsItsThread) {
  player->clip = "tutorial/clips/answer.webm";
  player->Play();
  harness.RunFrames(3);
  engine::Destroy(player->GetNode());
  harness.RunFrames(2);
  EXPECT_EQ(ends, 0);
}

}  // namespace

namespace {

// A surface the size of the screen is drawn as a grid of small quads that cover it exactly once.
TEST(VideoSurfaceTest, DrawsTheTextureAsAGridCoveringItsRectangleOnce) {
  testing_support::EngineHarness harness;
  engine::Node* canvas = engine::ui::CreateCanvas();
  auto* surface = engine::ui::CreateRect(canvas, "s", {}, {1080, 1920})->AddComponent<engine::video::VideoSurface>();
  surface->texture = engine::SolidTexture(4, 4, {255, 255, 255, 255});
  const engine::UiMesh& mesh = surface->CurrentMesh();
  EXPECT_EQ(mesh.vertices.size(), 4u * 6 * 8);
  float area = 0, uvArea = 0;
  for (size_t q = 0; q < mesh.vertices.size(); q += 4) {
    const auto& a = mesh.vertices[q];
    const auto& c = mesh.vertices[q + 2];
    area += std::abs((c.position.x - a.position.x) * (c.position.y - a.position.y));
    uvArea += std::abs((c.uv.x - a.uv.x) * (c.uv.y - a.uv.y));
  }
  EXPECT_NEAR(area, 1080.f * 1920.f, 1);
  EXPECT_NEAR(uvArea, 1, 1e-4);
}

}  // namespace
