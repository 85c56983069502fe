#include "ui/error_panel/error_panel.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace {

using Tarkamon::ErrorPanel;

class ErrorPanelTest : public ::testing::Test {
 protected:
  ErrorPanelTest() {
    engine::Input::Reset();
    panel = engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
    harness.Step();
  }
  ~ErrorPanelTest() override { engine::Input::Reset(); }
  testing_support::EngineHarness harness;
  ErrorPanel* panel;
};

TEST_F(ErrorPanelTest, StartsHiddenWithOnlyCloseOnItsButton) {
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(panel->CardObjectActive());
  EXPECT_EQ(panel->Opacity(), 0);
  EXPECT_EQ(panel->Scale(), 0.5f);
  EXPECT_EQ(panel->ButtonListenerCount(), 1u);
}

TEST_F(ErrorPanelTest, ShowingFadesInAndJellyScalesToExactlyOne) {
  panel->ShowError("\u062E\u0637\u0627");  // خطا
  EXPECT_TRUE(panel->CardObjectActive());
  EXPECT_EQ(panel->errorText->GetText(), "\u062E\u0637\u0627");
  harness.Step();
  EXPECT_GT(panel->Scale(), 1.0f) << "the jelly easing starts past its end";
  harness.RunSeconds(0.35);
  EXPECT_EQ(panel->Scale(), 1);
  EXPECT_EQ(panel->Opacity(), 1);
}

TEST_F(ErrorPanelTest, OnePressRunsTheActionOnceAndClosesTheCard) {
  int runs = 0;
  panel->ShowError("x", [&] { ++runs; });
  harness.RunSeconds(0.4);
  panel->PressButton();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(panel->Opacity(), 0) << "the card vanishes at once";
  EXPECT_EQ(panel->Scale(), 0.5f);
  EXPECT_TRUE(panel->CardObjectActive()) << "its object goes off after the fade time";
  harness.RunSeconds(0.35);
  EXPECT_FALSE(panel->CardObjectActive());
}

TEST_F(ErrorPanelTest, TwoErrorsInARowRunOnlyTheSecondAction) {
  int first = 0, second = 0;
  panel->ShowError("one", [&] { ++first; });
  panel->ShowError("two", [&] { ++second; });
  panel->PressButton();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(panel->ButtonListenerCount(), 2u);
  // Without an action the listeners stay.
  panel->ShowError("three");
  panel->PressButton();
  EXPECT_EQ(second, 2);
}

TEST_F(ErrorPanelTest, AnErrorShownRightAfterACloseStaysOnScreen) {
  panel->ShowError("one");
  harness.RunSeconds(0.4);
  panel->Close();
  harness.RunSeconds(0.1);
  panel->ShowError("two");
  harness.RunSeconds(0.5);
  EXPECT_TRUE(panel->CardObjectActive());
  EXPECT_EQ(panel->Opacity(), 1);
  EXPECT_EQ(panel->Message(), "two");
}

TEST_F(ErrorPanelTest, ATapOnTheCardsButtonRunsTheActionAndTheBackdropTakesOtherTaps) {
  engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Node* canvas = engine::ui::CreateCanvas("behind");
  int behind = 0, action = 0;
  engine::ui::CreateButton(canvas, "under", {1, 1, 1, 1}, {0, 700}, {600, 200})->onClick.AddListener([&] { ++behind; });
  panel->ShowError("x", [&] { ++action; });
  harness.RunSeconds(0.4);
  auto tap = [&](engine::Vec2 p) {
    engine::Input::QueueMouseButton(0, true, p);
    harness.Step();
    engine::Input::QueueMouseButton(0, false, p);
    harness.Step();
  };
  tap({540, 960 + 700});
  EXPECT_EQ(behind, 0) << "the card is modal";
  tap({540, 960 + 40 - 190});  // the button
  EXPECT_EQ(action, 1);
  harness.RunSeconds(0.4);
  tap({540, 960 + 700});
  EXPECT_EQ(behind, 1);
}

TEST(ErrorPanelDrawTest, TheCardIsDrawnOverTheActiveScene) {
  testing_support::EngineHarness harness;
  engine::RenderOptions o;
  o.headless = true;
  engine::RenderContext context(o);
  context.Attach(harness.Engine());
  engine::Node* canvas = engine::ui::CreateCanvas("scene");
  engine::ui::CreateImage(canvas, "red", {1, 0, 0, 1}, {0, 0}, {1080, 1920});
  auto* panel = engine::CreateNode("ErrorPanel")->AddComponent<ErrorPanel>();
  harness.Step();
  EXPECT_EQ(context.ReadPixels().At(270, 100), (engine::Rgba{255, 0, 0, 255}));
  panel->ShowError("\u0627\u062A\u0635\u0627\u0644 \u0628\u0631\u0642\u0631\u0627\u0631 \u0646\u0634\u062F");
  harness.RunSeconds(0.5);
  const engine::Pixels p = context.ReadPixels();
  EXPECT_LT(p.At(270, 100).r, 140) << "the backdrop dims the scene";
  const engine::Rgba card = p.At(100, 480 - 20);  // inside the card, left of the text
  EXPECT_GT(card.g, 200);
  context.Detach();
}

}  // namespace
