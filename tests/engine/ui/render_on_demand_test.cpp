// Drawing on demand: a frame in which nothing visible changed is neither drawn nor presented, and each kind of
// change (a tween, a text, an input, posted work) brings exactly one more presented frame. Also: glyph pages upload
// only what is new, and an unchanged frame still shows, and screenshots, the same picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/main_thread.hpp"
#include "engine/input/event_handlers.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/render/pixels.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_text_system.hpp"
#include "support/temp_dir.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::Vec2;

// Turns its image blue when pressed.
class PressPaints : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { GetComponent<engine::Image>()->color = {0, 0, 1, 1}; }
};

class RenderOnDemandTest : public ui_test::UiFixture {
 protected:
  RenderOnDemandTest() {
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    box = engine::ui::CreateImage(canvas, "box", {1, 0, 0, 1}, {0, 300}, {300, 300});
    box->GetNode()->AddComponent<PressPaints>();
    label = engine::ui::CreateText(canvas, "label", "سلام ۱۲۳", 60, {0, -300}, {700, 120},
                                   engine::TextAnchor::MiddleCenter);
    label->color = {1, 1, 1, 1};
    Settle();
  }

  // Runs frames until the screen stops changing (its pictures are baked by then).
  void Settle() {
    for (int i = 0; i < 10; ++i) harness.Step();
  }

  std::int64_t Presented() const { return context->PresentedFrames(); }

  // Frames presented while running n frames.
  std::int64_t PresentedOver(int n) {
    const std::int64_t before = Presented();
    harness.RunFrames(n);
    return Presented() - before;
  }

  engine::Image* box = nullptr;
  engine::Text* label = nullptr;
};

TEST_F(RenderOnDemandTest, AnIdleScreenPresentsNothingAndCostsNoUploads) {
  for (int i = 0; i < 120; ++i) {
    harness.Step();
    EXPECT_FALSE(context->LastFrameStats().presented) << "frame " << i;
    EXPECT_EQ(context->LastFrameStats().textureUploads, 0);
    EXPECT_EQ(context->LastFrameStats().textureCreates, 0);
  }
  EXPECT_EQ(context->UnchangedFrames() >= 120, true);
}

TEST_F(RenderOnDemandTest, EachKindOfChangeBringsExactlyOneMorePresentedFrame) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"a tween",
       [&] {
         engine::tween::ColorTo(box, engine::Color{0, 1, 0, 1}, 1.f / 60);
       },
       [&] { return box->color.g == 1 && box->color.r == 0; }},
      {"a text change", [&] { label->SetText("خداحافظ ۴۵۶"); }, [] { return true; }},
      {"an input",
       [&] {
         box->color = {1, 0, 0, 1};
         Settle();
         engine::Input::QueueMouseButton(0, true, {540, 1260});
       },
       [&] { return box->color.b == 1 && box->color.r == 0; }},
      {"posted work", [&] { engine::main_thread::Post([&] {
                              box->color = {1, 1, 0, 1};
                            }); },
       [&] { return box->color.g == 1 && box->color.r == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settle();
    ASSERT_EQ(PresentedOver(5), 0) << "settled before the change";
    c.change();
    EXPECT_EQ(PresentedOver(30), 1);
    EXPECT_TRUE(c.done());
  }
  engine::Input::QueueMouseButton(0, false, {540, 1260});
  // What the changes did is on screen.
  const engine::Pixels p = context->ReadPixels();
  EXPECT_EQ(ui_test::AtScreen(p, 540, 1260), (engine::Rgba{255, 255, 0, 255}));
}

TEST_F(RenderOnDemandTest, SomethingThatKeepsMovingKeepsPresenting) {
  engine::tween::FillAmount(box, 0.f, 1.f).From(1.f).SetLoops(-1, engine::tween::LoopType::Yoyo);
  box->type = engine::Image::Type::Filled;
  box->fillMethod = engine::Image::FillMethod::Horizontal;
  harness.Step();
  EXPECT_EQ(PresentedOver(30), 30);
}

TEST_F(RenderOnDemandTest, ARedrawAskedForIsPresentedOnce) {
  context->RequestRedraw();
  EXPECT_EQ(PresentedOver(10), 1);
  harness.Engine().RequestRedraw();
  EXPECT_EQ(PresentedOver(10), 1);
}

TEST_F(RenderOnDemandTest, AnUnchangedFrameShowsAndScreenshotsTheSamePicture) {
  const engine::Pixels before = context->ReadPixels();
  ASSERT_FALSE(before.Empty());
  harness.Step();
  ASSERT_FALSE(context->LastFrameStats().presented);
  EXPECT_EQ(context->ReadPixels().rgba, before.rgba);
  EXPECT_EQ(ui_test::AtScreen(before, 540, 1260), (engine::Rgba{255, 0, 0, 255}));

  testing_support::TempDir dir;
  const auto file = dir.Path() / "shot.png";
  context->SaveScreenshotOnQuit(file);
  harness.Engine().Quit();
  harness.Step();
  ASSERT_EQ(context->QuitScreenshotWritten(), std::optional<bool>(true));
  const auto shot = engine::LoadPng(file);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, before.width);
  EXPECT_EQ(shot->height, before.height);
  EXPECT_EQ(shot->rgba, before.rgba);
}

TEST_F(RenderOnDemandTest, ANewGlyphUploadsItsRegionOnceAndARepeatedLabelUploadsNothing) {
  auto& page = engine::SharedTextSystem().Atlas().Page(0);
  const int pageArea = page.Width * page.Height;
  label->SetText("سلام ۱۲۳ ژ");  // one letter the screen has not shown yet
  harness.Step();
  EXPECT_TRUE(context->LastFrameStats().presented);
  EXPECT_GE(context->LastFrameStats().textureUploads, 1);
  EXPECT_GT(context->LastFrameStats().uploadedPixels, 0);
  EXPECT_LT(context->LastFrameStats().uploadedPixels, pageArea / 20) << "the new glyph's region, not the page";
  for (int i = 0; i < 5; ++i) {
    harness.Step();
    EXPECT_EQ(context->LastFrameStats().textureUploads, 0) << "uploaded once";
  }
  // Back to a text whose glyphs are all there: drawn again, nothing uploaded.
  label->SetText("سلام ۱۲۳");
  harness.Step();
  EXPECT_TRUE(context->LastFrameStats().presented);
  EXPECT_EQ(context->LastFrameStats().textureUploads, 0);
  EXPECT_EQ(context->LastFrameStats().uploadedPixels, 0);
  EXPECT_EQ(context->LastFrameStats().textureCreates, 0);
}

}  // namespace
