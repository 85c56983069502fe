// The staggered pop-in of scroll items and the virtualised list: which items animate and when, the visibility
// test at the viewport's edges, and a list of hundreds of items that keeps a screenful of rows and reuses them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/node.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "screens/menu/scroll/animated_scroll_item.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"
#include "screens/menu/scroll/leaderboard_item_animator.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "screens/menu/scroll/virtual_list.hpp"

namespace {

using Tarkamon::AnimatedScrollItem;
using Tarkamon::AnimatedScrollManager;
using Tarkamon::VirtualList;

class ScrollTest : public ui_test::UiFixture {
 protected:
  // A viewport of 1000 units with `count` items of 100 units stacked from its top (ten in view).
  void MakeList(int count, bool fixed = false) {
    Tarkamon::menu::ScrollList list = Tarkamon::menu::MakeScrollList(canvas, "List", {0, 460}, {0, -460});  // 1000 high
    scroll = list.scroll;
    manager = list.root->AddComponent<AnimatedScrollManager>();
    manager->useFixedItemCount = fixed;
    for (int i = 0; i < count; ++i) {
      engine::Node* item = engine::ui::CreateRect(list.content, "Item" + std::to_string(i));
      auto* rect = engine::ui::RectOf(item);
      rect->SetAnchors({0, 1}, {1, 1});
      rect->SetPivot({0.5f, 1});
      rect->SetSizeDelta({0, 100});
      rect->SetAnchoredPosition({0, -100.f * i});
      engine::ui::CreateStretched(item, "Content");
      items.push_back(item->AddComponent<AnimatedScrollItem>());
    }
    list.scroll->content->SetSizeDelta({0, 100.f * count});
  }
  engine::ScrollRect* scroll = nullptr;
  AnimatedScrollManager* manager = nullptr;
  std::vector<AnimatedScrollItem*> items;
};

TEST_F(ScrollTest, TheCascadeStaggersTheItemsInViewFromTheTopAndLeavesTheRestHidden) {
  MakeList(14);
  harness.Step();  // enabled: the refresh waits one frame
  harness.Step();
  ASSERT_EQ(manager->allItems.size(), 14u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(items[i]->isShowing) << i;
    EXPECT_NEAR(items[i]->LastDelay(), 0.08f * i, 1e-5) << i;
  }
  // With eight in view the lowest would start 0.56 s after the top one; here the tenth starts at 0.72 s.
  EXPECT_NEAR(items[7]->LastDelay() - items[0]->LastDelay(), 0.56f, 1e-5);
  for (int i = 10; i < 14; ++i) EXPECT_FALSE(items[i]->isShowing) << i;
  EXPECT_EQ(items[5]->GetNode()->transform.localScale.x, 0.f);  // created at 0, pops after its delay of 0.4 s
  harness.RunSeconds(1.2);
  EXPECT_NEAR(items[9]->GetNode()->transform.localScale.x, 1.f, 1e-4);
  EXPECT_EQ(items[12]->GetNode()->transform.localScale.x, 0.f);
}

TEST_F(ScrollTest, WithAFixedCountOnlyTheFirstItemsAnimate) {
  MakeList(14, true);
  manager->initialItemsToAnimate = 6;
  harness.RunFrames(3);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(items[i]->isShowing, i < 6) << i;
}

TEST_F(ScrollTest, ScrollingShowsItemsThatComeIntoViewAndKeepsTheScaleOfThoseThatLeave) {
  MakeList(14);
  harness.RunFrames(3);
  harness.RunSeconds(1.5);
  scroll->content->SetAnchoredPosition({0, 400});  // items 4…13 in view
  scroll->onValueChanged.Invoke({0, 0.f});
  EXPECT_TRUE(items[13]->isShowing);
  EXPECT_FALSE(items[0]->isShowing);
  EXPECT_FALSE(items[0]->GetNode()->GetChild(0)->ActiveSelf());
  EXPECT_NEAR(items[0]->GetNode()->transform.localScale.x, 1.f, 1e-4);  // appeared once: stays grown
}

TEST_F(ScrollTest, VisibilityIsStrictAtTheViewportEdges) {
  MakeList(12);
  harness.RunFrames(3);
  const auto* viewport = scroll->viewport;
  EXPECT_TRUE(items[9]->IsCurrentlyVisible(viewport));    // its top touches the inside of the bottom edge
  EXPECT_FALSE(items[10]->IsCurrentlyVisible(viewport));  // its top lies on the bottom edge: not visible
  EXPECT_FALSE(items[0]->IsCurrentlyVisible(nullptr));
}

TEST_F(ScrollTest, TheLeaderboardVariantShrinksWhenItLeavesTheViewOrIsSwitchedOff) {
  MakeList(0);
  engine::Node* node = engine::ui::CreateRect(scroll->content->GetNode(), "Row", {0, -50}, {1080, 100});
  auto* item = node->AddComponent<Tarkamon::LeaderboardItemAnimator>();
  harness.Step();
  EXPECT_EQ(item->RememberedRect(), engine::ui::RectOf(node));
  item->CheckVisibilityAndShrink(scroll->viewport);
  harness.RunSeconds(0.4);
  EXPECT_NEAR(node->transform.localScale.x, 1.f, 1e-4);
  node->transform.localPosition.y -= 5000;  // far below the view
  item->CheckVisibilityAndShrink(scroll->viewport);
  EXPECT_FALSE(item->isShowing);
  EXPECT_EQ(node->transform.localScale.x, 0.f);
  node->transform.localPosition.y += 5000;
  item->CheckVisibilityAndShrink(scroll->viewport);
  harness.RunSeconds(0.4);
  node->SetActive(false);
  EXPECT_FALSE(item->isShowing);
  EXPECT_EQ(node->transform.localScale.x, 0.f);
}

class VirtualListTest : public ui_test::UiFixture {
 protected:
  void Make(size_t count) {
    Tarkamon::menu::ScrollList made = Tarkamon::menu::MakeScrollList(canvas, "List", {0, 460}, {0, -460});
    scroll = made.scroll;
    list = made.root->AddComponent<VirtualList>();
    list->paddingTop = list->paddingBottom = 0;
    list->spacing = 0;
    list->overscan = 0;
    n = count;
    list->SetSource({[this] { return n; }, [](size_t) { return 100.f; }, [](size_t) { return 0; },
                     [](engine::Node* row, int) { engine::ui::CreateText(row, "Label", "", 30); },
                     [this](engine::Node* row, size_t i) {
                       row->Find("Label")->GetComponent<engine::Text>()->SetText(std::to_string(i));
                       bound.insert(i);
                     }});
    harness.Step();
  }
  engine::ScrollRect* scroll = nullptr;
  VirtualList* list = nullptr;
  size_t n = 0;
  std::set<size_t> bound;
};

TEST_F(VirtualListTest, BuildsOnlyTheRowsInViewAndReusesThemWhileScrolling) {
  Make(500);
  EXPECT_EQ(list->LiveRows(), 10u);
  EXPECT_EQ(list->RowsMade(), 10u);
  EXPECT_FLOAT_EQ(scroll->content->Height(), 500 * 100.f);
  for (float y = 0; y < 30000; y += 250) {
    scroll->content->SetAnchoredPosition({0, y});
    list->Relayout();
  }
  EXPECT_LE(list->RowsMade(), 12u);  // the rows of one screen, reused all the way down
  EXPECT_EQ(list->Binds() > 250, true);
  ASSERT_NE(list->RowFor(300), nullptr);
  EXPECT_EQ(list->RowFor(300)->Find("Label")->GetComponent<engine::Text>()->GetText(), "300");
  EXPECT_EQ(list->RowFor(0), nullptr);
  list->ScrollToIndex(499);
  EXPECT_NE(list->RowFor(499), nullptr);
  EXPECT_FLOAT_EQ(scroll->content->AnchoredPosition().y, 500 * 100.f - 1000);  // clamped at the end
}

TEST_F(VirtualListTest, AReloadWithFewerItemsDropsTheRowsBeyondTheEnd) {
  Make(50);
  list->ScrollToIndex(45);
  n = 3;
  list->Reload();
  EXPECT_EQ(list->LiveRows(), 3u);
  EXPECT_FLOAT_EQ(scroll->content->AnchoredPosition().y, 0);
  n = 0;
  list->Reload();
  EXPECT_EQ(list->LiveRows(), 0u);
  EXPECT_EQ(list->Count(), 0u);
}

}  // namespace
