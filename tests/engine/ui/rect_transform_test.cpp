#include "engine/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::RectTransform;
using engine::Vec2;

class RectTransformTest : public ::testing::Test {
 protected:
  RectTransformTest() {
    canvas = engine::ui::CreateCanvas();
    parent = engine::ui::CreateRect(canvas, "parent", {0, 0}, {400, 200});
    parentRect = engine::ui::RectOf(parent);
  }
  testing_support::EngineHarness harness;
  engine::Node* canvas;
  engine::Node* parent;
  RectTransform* parentRect;
};

TEST_F(RectTransformTest, CanvasCoversTheReferenceSpaceWithWorldEqualToScreen) {
  RectTransform* rt = engine::ui::RectOf(canvas);
  EXPECT_EQ(rt->Size(), (Vec2{1080, 1920}));
  EXPECT_EQ(rt->WorldRect(), (engine::Rect{0, 0, 1080, 1920}));
  EXPECT_EQ(parentRect->WorldRect(), (engine::Rect{340, 860, 400, 200}));
}

TEST_F(RectTransformTest, AnchoredPositionIsMeasuredFromTheAnchorAndAgreesWithTheLocalPosition) {
  engine::Node* child = engine::ui::CreateRect(parent, "c", {10, -20}, {50, 40}, {0, 1}, {0, 1});  // top-left
  RectTransform* rt = engine::ui::RectOf(child);
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{10, -20}));
  EXPECT_EQ(child->transform.localPosition.xy(), (Vec2{-200 + 10, 100 - 20}));
  EXPECT_EQ(rt->WorldRect(), (engine::Rect{340 + 10, 1060 - 20 - 40, 50, 40}));
  child->transform.localPosition.x += 5;  // a tween of the local position
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{15, -20}));
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionsAndStretchWhenTheParentResizes) {
  engine::Node* corner = engine::ui::CreateRect(parent, "corner", {-10, -10}, {20, 20}, {1, 1}, {1, 1});
  engine::Node* fill = engine::ui::CreateStretched(parent, "fill", {5, 5}, {-5, -5});
  engine::Node* grandchild = engine::ui::CreateRect(fill, "g", {0, 0}, {10, 10}, {1, 0}, {1, 0});
  EXPECT_EQ(engine::ui::RectOf(fill)->Size(), (Vec2{390, 190}));
  parentRect->SetSize({600, 300});
  EXPECT_EQ(engine::ui::RectOf(corner)->AnchoredPosition(), (Vec2{-10, -10}));
  EXPECT_EQ(engine::ui::RectOf(corner)->WorldRect(), (engine::Rect{240 + 600 - 30, 810 + 300 - 30, 20, 20}));
  EXPECT_EQ(engine::ui::RectOf(fill)->Size(), (Vec2{590, 290}));
  EXPECT_EQ(engine::ui::RectOf(grandchild)->WorldRect(), (engine::Rect{240 + 595 - 10, 815, 10, 10}));
  parentRect->SetPivot({0, 0});  // the rectangle moves; its children with it
  EXPECT_EQ(parentRect->WorldRect().Min(), (Vec2{540, 960}));
  EXPECT_EQ(engine::ui::RectOf(grandchild)->WorldRect().Min(), (Vec2{540 + 595 - 10, 965}));
}

TEST_F(RectTransformTest, OffsetsAndSizesFollowTheUsualRelations) {
  RectTransform* rt = engine::ui::RectOf(engine::ui::CreateRect(parent, "c", {0, 0}, {100, 50}));
  rt->SetOffsetMin({-60, -20});
  EXPECT_EQ(rt->Size(), (Vec2{110, 45}));
  EXPECT_EQ(rt->OffsetMin(), (Vec2{-60, -20}));
  rt->SetOffsetMax({60, 30});
  EXPECT_EQ(rt->Size(), (Vec2{120, 50}));
  EXPECT_EQ(rt->WorldRect(), (engine::Rect{540 - 60, 960 - 20, 120, 50}));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 10);
  EXPECT_EQ(rt->Width(), 10);
}

TEST_F(RectTransformTest, ScreenPointsMapThroughRotationAndScale) {
  parent->transform.localRotationZ = 90;
  parent->transform.localScale = {2, 2, 1};
  Vec2 local;
  ASSERT_TRUE(parentRect->ScreenPointToLocalPoint({540, 960 + 100}, nullptr, local));
  EXPECT_NEAR(local.x, 50, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  EXPECT_TRUE(parentRect->ContainsScreenPoint({540, 960 + 390}));
  EXPECT_FALSE(parentRect->ContainsScreenPoint({540 + 250, 960}));
  parent->transform.localScale = {0, 2, 1};
  EXPECT_FALSE(parentRect->ScreenPointToLocalPoint({540, 960}, nullptr, local)) << "no inverse at zero scale";
}

TEST_F(RectTransformTest, AnchoredPositionTweensMoveTheRectangle) {
  RectTransform* rt = engine::ui::RectOf(engine::ui::CreateRect(parent, "c", {0, 0}, {10, 10}));
  engine::tween::AnchorPos(rt, Vec2{100, 50}, 1).SetEase(engine::tween::Ease::Linear);
  harness.RunSeconds(0.5);
  EXPECT_NEAR(rt->AnchoredPosition().x, 50, 1.5);
  harness.RunSeconds(0.6);
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{100, 50}));
}

}  // namespace
