#include "engine/ui/scroll_rect.hpp"

#include <gtest/gtest.h>

#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::Input;
using engine::Vec2;

class ScrollRectTest : public ui_test::UiFixture {
 protected:
  ScrollRectTest() {
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
    view = engine::ui::CreateRect(canvas, "view", {0, 0}, {400, 400});  // y 760…1160
    view->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    view->AddComponent<engine::RectMask2D>();
    scroll = view->AddComponent<engine::ScrollRect>();
    engine::Node* content = engine::ui::CreateRect(view, "content", {0, 0}, {400, 1200}, {0.5f, 1}, {0.5f, 1});
    scroll->content = engine::ui::RectOf(content);
    scroll->onValueChanged.AddListener([this](Vec2 v) { last = v; });
  }
  engine::Node* view;
  engine::ScrollRect* scroll;
  Vec2 last{-1, -1};
};

TEST_F(ScrollRectTest, DragMovesTheContentAndTheReleaseCarriesOnWithInertia) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  Input::QueueMouseButton(0, true, {540, 900});
  harness.Step();
  for (int i = 1; i <= 10; ++i) {
    Input::QueueMouseMove({540, 900.f + 20 * i});
    harness.Step();
  }
  // The drag begins once the pointer has moved past the threshold, at the first move of 20.
  const float afterDrag = scroll->content->AnchoredPosition().y;
  EXPECT_NEAR(afterDrag, 180, 0.01);
  Input::QueueMouseButton(0, false, {540, 1100});
  harness.Step();
  EXPECT_GT(scroll->Velocity().y, 100);
  harness.RunSeconds(0.5);
  EXPECT_GT(scroll->content->AnchoredPosition().y, afterDrag + 30) << "it glides on after the release";
  harness.RunSeconds(5);
  EXPECT_EQ(scroll->Velocity().y, 0);
  EXPECT_LE(scroll->content->AnchoredPosition().y, 800.01f) << "never past the end once it settles";
  EXPECT_LT(last.y, 1);
  EXPECT_GE(last.y, 0);
}

TEST_F(ScrollRectTest, PulledPastTheTopItSpringsBack) {
  Input::QueueMouseButton(0, true, {540, 1100});
  harness.Step();
  Input::QueueMouseMove({540, 700});
  harness.Step();
  Input::QueueMouseMove({540, 600});  // 500 down: 500 past the top end
  harness.Step();
  const float pulled = scroll->content->AnchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -500) << "the rubber band gives less than the finger moved";
  Input::QueueMouseButton(0, false, {540, 600});
  harness.Step();
  harness.RunSeconds(2);
  EXPECT_NEAR(scroll->content->AnchoredPosition().y, 0, 0.5);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsClippedAndNotHit) {
  engine::Image* row =
      engine::ui::CreateImage(engine::ui::RectOf(scroll->content->GetNode())->GetNode(), "row", {1, 0, 0, 1}, {0, -400},
                              {400, 100});  // from the content's centre: screen y 160
  engine::Pixels p = Frame();
  EXPECT_EQ(ui_test::AtScreen(p, 540, 1160 - 1000), (engine::Rgba{0, 0, 0, 255})) << "below the viewport";
  auto* es = engine::EventSystem::Current();
  for (const auto& hit : es->RaycastAll({540, 1160 - 1000})) EXPECT_NE(hit.node, row->GetNode());
  scroll->SetVerticalNormalizedPosition(0);  // the bottom end: the content moves up by 800
  p = Frame();
  EXPECT_EQ(ui_test::AtScreen(p, 540, 1160 - 1000 + 800), (engine::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(es->RaycastAll({540, 960}).front().node, row->GetNode());
}

}  // namespace
