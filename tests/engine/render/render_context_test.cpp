#include "engine/render/render_context.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/render/drawable.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using engine::Color;
using engine::RenderContext;
using engine::Rgba;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Rgba kBlackPx{0, 0, 0, 255};
constexpr Rgba kRedPx{255, 0, 0, 255};
constexpr Rgba kGreenPx{0, 255, 0, 255};
constexpr Rgba kBluePx{0, 0, 255, 255};

engine::RenderOptions Headless() {
  engine::RenderOptions o;
  o.headless = true;
  o.title = "test";
  return o;
}

// Reference units are twice the output pixels in the default 540 × 960 window.
Rgba AtReference(const engine::Pixels& p, float x, float y) {
  return p.At(static_cast<int>(x / 2), static_cast<int>(y / 2));
}

TEST(RenderContextTest, HeadlessUsesOffscreenSoftwareRenderingEvenWhenTheEnvironmentAsksForAnotherDriver) {
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  RenderContext context(Headless());
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_TRUE(context.Headless());
  EXPECT_TRUE(context.SoftwareRenderer());
  EXPECT_EQ(context.RendererName(), "software");
  EXPECT_EQ(context.OutputWidth(), 540);
  EXPECT_EQ(context.OutputHeight(), 960);
  EXPECT_EQ(context.ReferenceWidth(), 1080);
  EXPECT_EQ(context.ReferenceHeight(), 1920);
  EXPECT_EQ(RenderContext::Current(), &context);
}

TEST(RenderContextTest, CurrentIsClearedWhenTheContextEnds) {
  { RenderContext context(Headless()); }
  EXPECT_EQ(RenderContext::Current(), nullptr);
}

TEST(RenderContextTest, ReferenceUnitsAreScaledToTheWindow) {
  RenderContext context(Headless());
  context.Clear(kBlack);
  context.FillRect({0, 0, 540, 960}, kRed);        // the top-left quarter of the reference space
  context.FillRect({1000, 1800, 80, 120}, kBlue);  // the bottom-right corner
  engine::Pixels p = context.ReadPixels();
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  EXPECT_EQ(p.At(0, 0), kRedPx);
  EXPECT_EQ(p.At(269, 479), kRedPx);
  EXPECT_EQ(p.At(270, 479), kBlackPx);
  EXPECT_EQ(p.At(269, 480), kBlackPx);
  EXPECT_EQ(p.At(539, 959), kBluePx);
  EXPECT_EQ(p.At(499, 899), kBlackPx);
  EXPECT_EQ(p.At(500, 900), kBluePx);
}

TEST(RenderContextTest, TranslucentColoursBlendOverWhatIsBelow) {
  RenderContext context(Headless());
  context.Clear(kBlack);
  context.FillRect({0, 0, 1080, 1920}, {1, 1, 1, 0.5f});
  Rgba px = context.ReadPixels().At(100, 100);
  EXPECT_NEAR(px.r, 128, 2);
  EXPECT_NEAR(px.g, 128, 2);
  EXPECT_NEAR(px.b, 128, 2);
}

TEST(RenderContextTest, OutlineCoversTheBorderAndLeavesTheInside) {
  RenderContext context(Headless());
  context.Clear(kBlack);
  context.DrawRect({100, 100, 400, 200}, kGreen, 20);
  engine::Pixels p = context.ReadPixels();
  EXPECT_EQ(AtReference(p, 110, 200), kGreenPx);  // left edge
  EXPECT_EQ(AtReference(p, 490, 200), kGreenPx);  // right edge
  EXPECT_EQ(AtReference(p, 300, 110), kGreenPx);  // top edge
  EXPECT_EQ(AtReference(p, 300, 290), kGreenPx);  // bottom edge
  EXPECT_EQ(AtReference(p, 300, 200), kBlackPx);  // inside
  EXPECT_EQ(AtReference(p, 90, 200), kBlackPx);   // outside
}

TEST(RenderContextTest, ConvexPolygonFillsItsInsideOnly) {
  RenderContext context(Headless());
  context.Clear(kBlack);
  // A right triangle with the right angle at the top-left.
  const engine::Vec2 triangle[] = {{200, 200}, {800, 200}, {200, 800}};
  context.FillConvexPolygon(triangle, kRed);
  engine::Pixels p = context.ReadPixels();
  EXPECT_EQ(AtReference(p, 300, 300), kRedPx);
  EXPECT_EQ(AtReference(p, 700, 260), kRedPx);
  EXPECT_EQ(AtReference(p, 700, 700), kBlackPx);  // beyond the hypotenuse
  EXPECT_EQ(AtReference(p, 150, 300), kBlackPx);
}

// --- Frames with an engine ------------------------------------------------------------------------------------

class Swatch : public engine::Drawable {
 public:
  Swatch(engine::ScreenRect r, Color c) : rect(r), color(c) {}
  void Draw(RenderContext& context) override {
    ++draws;
    context.FillRect(rect, color);
  }
  engine::ScreenRect rect;
  Color color;
  int draws = 0;
};

class RenderFrameTest : public ::testing::Test {
 protected:
  RenderFrameTest() : context(Headless()) { context.Attach(harness.Engine()); }
  ~RenderFrameTest() override { context.Detach(); }

  // Runs one frame and returns what it drew, through the quit screenshot (Quit stays requested once set, so
  // every later frame writes it again).
  engine::Pixels Frame() {
    const std::string path = dir.File("frame.png");
    context.SaveScreenshotOnQuit(path);
    harness.Engine().Quit();
    harness.Step();
    EXPECT_EQ(context.QuitScreenshotWritten(), std::optional<bool>(true));
    auto pixels = engine::LoadPng(path);
    return pixels ? *pixels : engine::Pixels{};
  }

  testing_support::TempDir dir;
  testing_support::EngineHarness harness{1.0 / 90};
  RenderContext context;
};

TEST_F(RenderFrameTest, DrawablesDrawInTreeOrderWithPersistentRootsOnTop) {
  auto& engine = harness.Engine();
  engine::Node* overlay = engine.PersistentScene().CreateRoot("overlay");
  overlay->AddComponent<Swatch>(engine::ScreenRect{0, 1800, 1080, 120}, kRed);
  engine.RegisterScene("s", [](engine::Scene& scene) {
    engine::Node* back = scene.CreateRoot("back");
    back->AddComponent<Swatch>(engine::ScreenRect{0, 0, 1080, 1920}, kRed);
    back->AddChild("child")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 540, 1920}, kGreen);
    scene.CreateRoot("front")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 1080, 200}, kBlue);
  });
  engine.LoadScene("s");
  engine::Pixels p = Frame();
  ASSERT_EQ(p.width, 540);
  EXPECT_EQ(AtReference(p, 800, 1000), kRedPx);    // parent only
  EXPECT_EQ(AtReference(p, 200, 1000), kGreenPx);  // child over parent
  EXPECT_EQ(AtReference(p, 200, 100), kBluePx);    // later root over both
  EXPECT_EQ(AtReference(p, 200, 1850), kRedPx);    // persistent overlay over the active scene
}

TEST_F(RenderFrameTest, InactiveNodesAndDisabledDrawablesAreNotDrawn) {
  auto& engine = harness.Engine();
  Swatch* hiddenByNode = nullptr;
  Swatch* disabled = nullptr;
  Swatch* shown = nullptr;
  engine.RegisterScene("s", [&](engine::Scene& scene) {
    engine::Node* parent = scene.CreateRoot("parent");
    hiddenByNode = parent->AddChild("child")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 1080, 1920}, kRed);
    parent->SetActive(false);
    disabled = scene.CreateRoot("off")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 1080, 1920}, kGreen);
    disabled->SetEnabled(false);
    shown = scene.CreateRoot("on")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 100, 100}, kBlue);
  });
  engine.LoadScene("s");
  engine::Pixels p = Frame();
  ASSERT_EQ(p.width, 540);
  EXPECT_EQ(AtReference(p, 500, 500), kBlackPx);
  EXPECT_EQ(AtReference(p, 10, 10), kBluePx);
  EXPECT_EQ(hiddenByNode->draws, 0);
  EXPECT_EQ(disabled->draws, 0);
  EXPECT_EQ(shown->draws, 1);
}

class Throwing : public engine::Drawable {
 public:
  void Draw(RenderContext&) override { throw std::runtime_error("broken art"); }
};

TEST_F(RenderFrameTest, AFailingDrawIsLoggedAndTheRestOfTheFrameIsDrawn) {
  engine::log::CaptureSink logs;
  auto& engine = harness.Engine();
  engine.RegisterScene("s", [](engine::Scene& scene) {
    scene.CreateRoot("bad")->AddComponent<Throwing>();
    scene.CreateRoot("good")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 1080, 1920}, kGreen);
  });
  engine.LoadScene("s");
  engine::Pixels p = Frame();
  ASSERT_EQ(p.width, 540);
  EXPECT_EQ(AtReference(p, 500, 500), kGreenPx);
  EXPECT_TRUE(logs.Contains(engine::log::Level::Error, "broken art"));
}

TEST_F(RenderFrameTest, QuitScreenshotWaitsForTheQuitAndReportsAFailedWrite) {
  const std::string path = dir.File("shot.png");
  context.SaveScreenshotOnQuit(path);
  harness.RunFrames(3);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(context.QuitScreenshotWritten(), std::nullopt);

  engine::log::CaptureSink logs;
  std::filesystem::create_directory(dir.File("taken"));  // a directory where the file should go
  context.SaveScreenshotOnQuit(dir.File("taken"));
  harness.Engine().Quit();
  harness.Step();
  EXPECT_EQ(context.QuitScreenshotWritten(), std::optional<bool>(false));
  EXPECT_TRUE(logs.Contains(engine::log::Level::Error, "not written"));
}

// --- Events ------------------------------------------------------------------------------------------------------

class LifecycleRecorder : public engine::Component {
 public:
  std::vector<std::string> seen;

 protected:
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

void PushWindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(RenderFrameTest, WindowEventsReachTheEngineAtTheNextFrame) {
  auto* recorder = engine::CreateNode("recorder")->AddComponent<LifecycleRecorder>();
  harness.Step();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever the window raised when it was created
  harness.Step();
  recorder->seen.clear();

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(recorder->seen.empty());
  harness.Step();
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pause", "resume", "blur", "focus"}));
  EXPECT_FALSE(harness.Engine().QuitRequested());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  harness.Step();
  EXPECT_TRUE(harness.Engine().QuitRequested());
}

TEST_F(RenderFrameTest, UnchangedFramesAreNotPresentedUntilTheWindowIsExposedOrResized) {
  auto* swatch = engine::CreateNode("swatch")->AddComponent<Swatch>(engine::ScreenRect{0, 0, 540, 960}, kGreen);
  harness.Step();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  harness.Step();
  const auto presented = context.PresentedFrames();
  for (int i = 0; i < 5; ++i) harness.Step();
  EXPECT_EQ(context.PresentedFrames(), presented) << "nothing changed";
  EXPECT_EQ(swatch->draws, 7) << "the drawable is still asked every frame, so its changes are seen";
  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
    SCOPED_TRACE(static_cast<int>(event));
    const auto before = context.PresentedFrames();
    PushWindowEvent(event);
    harness.Step();
    EXPECT_TRUE(context.LastFrameStats().presented);
    harness.Step();
    EXPECT_EQ(context.PresentedFrames(), before + 1);
  }
  swatch->color = kBlue;
  harness.Step();
  EXPECT_TRUE(context.LastFrameStats().presented);
  EXPECT_EQ(context.ReadPixels().At(10, 10), kBluePx);
}

TEST_F(RenderFrameTest, RawListenersSeeEveryEventUntilRemoved) {
  std::vector<Sint32> codes;
  int id = context.AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_USEREVENT) codes.push_back(e.user.code);
  });
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = 7;
  SDL_PushEvent(&e);
  harness.Step();
  context.RemoveEventListener(id);
  e.user.code = 8;
  SDL_PushEvent(&e);
  harness.Step();
  EXPECT_EQ(codes, std::vector<Sint32>{7});
}

// --- PNG files ---------------------------------------------------------------------------------------------------

TEST(PngTest, RoundTripKeepsSizeAndPixels) {
  testing_support::TempDir dir;
  engine::Pixels p;
  p.width = 3;
  p.height = 2;
  p.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 128, 0, 0, 0, 0};
  ASSERT_TRUE(engine::SavePng(p, dir.File("sub/p.png")));
  auto back = engine::LoadPng(dir.File("sub/p.png"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, p.rgba);
}

TEST(PngTest, UnreadableFilesAndEmptyImagesAreErrorsNotCrashes) {
  testing_support::TempDir dir;
  engine::log::CaptureSink logs;
  std::ofstream(dir.File("junk.png")) << "not an image";
  EXPECT_FALSE(engine::LoadPng(dir.File("junk.png")).has_value());
  EXPECT_FALSE(engine::LoadPng(dir.File("missing.png")).has_value());
  EXPECT_FALSE(engine::SavePng(engine::Pixels{}, dir.File("empty.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("empty.png")));
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "junk.png") + logs.Count(engine::log::Level::Error, "missing.png"),
            2);
}

}  // namespace
