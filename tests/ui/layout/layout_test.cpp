#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "ui/layout/horizontal_layout.hpp"
#include "ui/layout/horizontal_resizer.hpp"
#include "ui/layout/layout_resizer.hpp"
#include "ui/layout/proportional_horizontal_layout.hpp"
#include "ui/layout/simple_row_layout.hpp"

namespace {

using engine::RectTransform;
using engine::Vec2;
using engine::ui::RectOf;

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() { canvas = engine::ui::CreateCanvas(); }
  // A container whose layout component is added before its children, inactive until they exist.
  engine::Node* Container(Vec2 size) {
    engine::Node* n = engine::ui::CreateRect(canvas, "row", {0, 0}, size);
    n->SetActive(false);
    return n;
  }
  std::vector<RectTransform*> Children(engine::Node* parent, int count, Vec2 size) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < count; ++i)
      out.push_back(RectOf(engine::ui::CreateRect(parent, "c" + std::to_string(i), {0, 0}, size)));
    return out;
  }
  testing_support::EngineHarness harness;
  engine::Node* canvas;
};

TEST_F(LayoutTest, SimpleRowLayoutFillsTwoPerRowAndFitsItsHeight) {
  engine::Node* n = Container({400, 10});
  n->AddComponent<Tarkamon::SimpleRowLayout>();
  auto kids = Children(n, 5, {100, 50});
  n->SetActive(true);
  EXPECT_EQ(kids[0]->AnchoredPosition(), (Vec2{10, -10}));
  EXPECT_EQ(kids[1]->AnchoredPosition(), (Vec2{120, -10}));
  EXPECT_EQ(kids[2]->AnchoredPosition(), (Vec2{10, -70}));
  EXPECT_EQ(kids[4]->AnchoredPosition(), (Vec2{10, -130}));
  EXPECT_EQ(kids[4]->Pivot(), (Vec2{0, 1}));
  EXPECT_EQ(RectOf(n)->Height(), 190);
  // A child switched off takes no place.
  kids[1]->GetNode()->SetActive(false);
  harness.Step();
  EXPECT_EQ(kids[2]->AnchoredPosition(), (Vec2{120, -10}));
  EXPECT_EQ(RectOf(n)->Height(), 130);
}

TEST_F(LayoutTest, SimpleRowLayoutTakesPreferredSizesAboveZero) {
  engine::Node* n = Container({400, 10});
  n->AddComponent<Tarkamon::SimpleRowLayout>()->itemsPerRow = 3;
  auto kids = Children(n, 2, {100, 50});
  auto* le = kids[0]->GetNode()->AddComponent<engine::LayoutElement>();
  le->preferredWidth = 150;
  le->preferredHeight = 0;  // not above 0: the size stays
  n->SetActive(true);
  EXPECT_EQ(kids[0]->Size(), (Vec2{150, 50}));
  EXPECT_EQ(kids[1]->AnchoredPosition(), (Vec2{170, -10}));
}

TEST_F(LayoutTest, HorizontalLayoutCentresItsChildrenAndSnapsTheMiddleOne) {
  engine::Node* n = Container({1000, 200});
  auto* layout = n->AddComponent<Tarkamon::HorizontalLayout>();
  layout->useTween = false;
  auto kids = Children(n, 4, {100, 60});
  n->SetActive(true);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, -153);
  EXPECT_EQ(kids[3]->AnchoredPosition().x, 153);
  layout->snapMiddleToChild = true;
  layout->Refresh();
  EXPECT_EQ(kids[1]->AnchoredPosition().x, 0);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, -102);
  layout->useRightMiddleWhenEven = true;
  layout->Refresh();
  EXPECT_EQ(kids[2]->AnchoredPosition().x, 0);
  layout->verticalAlignment = Tarkamon::HorizontalLayout::VerticalAlignment::Top;
  layout->reverseOrder = true;
  layout->snapMiddleToChild = false;
  layout->Refresh();
  EXPECT_EQ(kids[3]->AnchoredPosition(), (Vec2{-153, 100}));
  EXPECT_EQ(kids[3]->Pivot(), (Vec2{0.5f, 1}));
}

TEST_F(LayoutTest, HorizontalLayoutGlidesAndRefreshesWhenAChildGoesOrChangesWidth) {
  engine::Node* n = Container({1000, 200});
  n->AddComponent<Tarkamon::HorizontalLayout>();
  auto kids = Children(n, 3, {100, 60});
  n->SetActive(true);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, 0) << "not yet moved: it glides";
  harness.RunSeconds(0.25);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, -102);
  kids[1]->GetNode()->SetActive(false);
  harness.RunSeconds(0.3);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, -51);
  EXPECT_EQ(kids[2]->AnchoredPosition().x, 51);
  kids[2]->SetSize({300, 60});
  harness.RunSeconds(0.3);
  EXPECT_EQ(kids[0]->AnchoredPosition().x, -151);
}

TEST_F(LayoutTest, ProportionalRowShrinksEveryChildByOneFactorAndKeepsProportions) {
  engine::Node* n = Container({500, 300});
  auto* layout = n->AddComponent<Tarkamon::ProportionalHorizontalLayout>();
  auto kids = Children(n, 3, {10, 10});
  const float widths[3] = {200, 300, 500}, heights[3] = {100, 150, 100};
  for (int i = 0; i < 3; ++i) {
    auto* le = kids[i]->GetNode()->AddComponent<engine::LayoutElement>();
    le->preferredWidth = widths[i];
    le->preferredHeight = heights[i];
  }
  n->SetActive(true);
  // 1000 wide plus two gaps of 10 into 500: k = (500 − 20) / 1000.
  EXPECT_FLOAT_EQ(layout->LastScale(), 0.48f);
  EXPECT_FLOAT_EQ(kids[0]->Width(), 96);
  EXPECT_FLOAT_EQ(kids[0]->Height(), 48);
  EXPECT_FLOAT_EQ(kids[2]->Width() / kids[2]->Height(), 5);
  const Vec2 target = layout->TargetPositions().at(kids[0]);
  EXPECT_FLOAT_EQ(target.x, -250 + 48);
  harness.RunSeconds(2);
  EXPECT_NEAR(kids[0]->AnchoredPosition().x, target.x, 0.01);
}

TEST_F(LayoutTest, ProportionalRowDropsAChildSwitchedOffWithinATenthOfASecond) {
  engine::Node* n = Container({1000, 300});
  auto* layout = n->AddComponent<Tarkamon::ProportionalHorizontalLayout>();
  layout->fitToContainer = false;
  auto kids = Children(n, 3, {10, 10});
  for (auto* k : kids) k->GetNode()->AddComponent<engine::LayoutElement>()->preferredWidth = 100;
  n->SetActive(true);
  harness.Step();
  EXPECT_EQ(layout->TargetPositions().size(), 3u);
  kids[1]->GetNode()->SetActive(false);
  harness.RunSeconds(0.1, 1.0 / 60);
  harness.Step();
  ASSERT_EQ(layout->TargetPositions().size(), 2u);
  EXPECT_FLOAT_EQ(layout->TargetPositions().at(kids[2]).x, 55);
}

TEST_F(LayoutTest, HorizontalResizerPlacesChildrenFromTheLeftAtTheirPreferredWidths) {
  engine::Node* n = Container({600, 200});
  auto* resizer = n->AddComponent<Tarkamon::HorizontalResizer>();
  resizer->leftPadding = 20;
  resizer->childAlignment = engine::TextAnchor::MiddleCenter;
  auto kids = Children(n, 3, {50, 40});
  kids[0]->GetNode()->AddComponent<engine::LayoutElement>()->preferredWidth = 100;
  kids[2]->GetNode()->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
  n->SetActive(true);
  harness.Step();
  // Row of 100 + 10 + 50 = 160 in an inner width of 580: starts at (580 − 160) / 2 + 20 = 230.
  EXPECT_EQ(kids[0]->AnchoredPosition(), (Vec2{230, -80}));
  EXPECT_EQ(kids[0]->Width(), 100);
  EXPECT_EQ(kids[1]->AnchoredPosition(), (Vec2{340, -80}));
  EXPECT_EQ(resizer->ActiveChildren().size(), 2u);
  resizer->controlWidth = true;
  resizer->controlHeight = true;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(RectOf(n));
  EXPECT_EQ(kids[1]->Size(), (Vec2{285, 200}));
  EXPECT_EQ(kids[1]->AnchoredPosition(), (Vec2{20 + 285 + 10, 0}));
}

TEST_F(LayoutTest, LayoutResizerFitsItsPreferredSizeButNotBelowTheMinimum) {
  engine::Node* n = Container({10, 10});
  auto* fit = n->AddComponent<Tarkamon::LayoutResizer>();
  fit->resizeHorizontal = true;
  fit->resizeVertical = true;
  fit->minHeight = 80;
  auto* le = n->AddComponent<engine::LayoutElement>();
  le->preferredWidth = 240;
  le->preferredHeight = 30;
  n->SetActive(true);
  harness.Step();
  EXPECT_EQ(RectOf(n)->Size(), (Vec2{240, 80}));
  le->preferredWidth = 300;
  engine::LayoutRebuilder::MarkLayoutForRebuild(RectOf(n));
  harness.Step();
  EXPECT_EQ(RectOf(n)->Width(), 300);
}

}  // namespace
