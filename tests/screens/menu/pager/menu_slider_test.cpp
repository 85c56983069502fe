/*
 * Drives the menu's pager with drags, flings, taps, keys and the wheel, and checks three things:
 * the page index, the position of the page strip and the navigation events sent. The index and
 * events are settled as soon as the input is handled, while the strip still has to slide, so
 * positions are compared after a wait. A second fixture puts a scrolling list on the home page and
 * checks which of the two, list or pager, gets a drag that starts on the list. Events are cleared
 * before an action whose events are compared.
 */
#include "screens/menu/pager/menu_slider.hpp"

#include <cmath>

#include "engine/input/event_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/pager/drag_redirector.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

using engine::Vec2;

class MenuSliderTest : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    TarkamonClient::SetUser(menu_test::MakeUser(500, 20, 1200, "Sara"));
    OpenMenu();
    pager = UiController::Instance()->GetPanel<MenuSlider>();
    ASSERT_NE(pager, nullptr);
    analytics->Clear();
  }
  // Page n rests at -1080 * n, so home, page 2, rests at -2160. A larger value means the strip has
  // moved to the right.
  float StripX() { return pager->content->GetNode()->transform.localPosition.x; }
  // Gives a slide time to finish; before that the strip is still between pages although
  // CurrentIndex already names the new one.
  void Settle() { h.RunSeconds(0.6); }
  // Starts at the page, events cleared.
  void StartOn(int page) {
    pager->GoToPage(page);
    Settle();
    analytics->Clear();
  }

  MenuSlider* pager = nullptr;
  const Vec2 middle{540, 900};
};

TEST_F(MenuSliderTest, StartsOnHomeWithFourPagesAndTheHomeButtonChosen) {
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kHome);
  ASSERT_EQ(pager->pages.size(), 4u);
  EXPECT_FLOAT_EQ(StripX(), -2 * 1080.f);
  EXPECT_FLOAT_EQ(pager->pagesBtns[2]->Width(), 260);
  EXPECT_FLOAT_EQ(pager->pagesBtns[0]->Width(), 150);
  EXPECT_TRUE(pager->pagesBtns[2]->GetNode()->GetChild(1)->ActiveSelf());
  EXPECT_FALSE(pager->pagesBtns[0]->GetNode()->GetChild(1)->ActiveSelf());
}

TEST_F(MenuSliderTest, AFlingAbove800PixelsASecondTurnsOnePage) {
  Drag(middle, {30, 0}, 4);  // 30 units a frame at 60 frames a second: 1800 a second, finger to the right
  // A finger moving right pulls in the page on the left, so the index drops from 2 to 1.
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kAssets);
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:AssetsPanel:EnterToPanel"});
  Settle();
  EXPECT_NEAR(StripX(), -1080, 0.5);

  analytics->Clear();
  Drag(middle, {30, 0}, 4);  // a fling into the shop from page 1
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:ShopPanel:EnterToShop:Swipe"});
  Settle();
  analytics->Clear();
  // Leaving the shop sends two events, ExitShop first and then the entry to the new page; the
  // comparison depends on that order.
  Drag(middle, {-30, 0}, 4);
  EXPECT_EQ(Navigation(),
            (std::vector<std::string>{"Navigation:ShopPanel:ExitShop", "Navigation:AssetsPanel:EnterToPanel"}));
}

TEST_F(MenuSliderTest, FlingsPastTheEndsStayOnTheEndPageAndStillSlideBack) {
  StartOn(0);
  Drag(middle, {30, 0}, 4);
  // The index is held at the end page, but the drag has pulled the strip off its resting place, so
  // a slide back to 0 must still start.
  EXPECT_EQ(pager->CurrentIndex, 0);
  EXPECT_TRUE(pager->Moving());
  EXPECT_TRUE(Navigation().empty());
  Settle();
  EXPECT_NEAR(StripX(), 0, 0.5);

  StartOn(3);
  Drag(middle, {-30, 0}, 4);
  EXPECT_EQ(pager->CurrentIndex, 3);
  EXPECT_TRUE(pager->Moving());
  Settle();
  EXPECT_NEAR(StripX(), -3 * 1080.f, 0.5);
}

TEST_F(MenuSliderTest, ASlowDragUnder100UnitsReturnsWithoutAnEvent) {
  // The drag starts once the pointer moved 10 units (the second move); eleven more of 9 units make 99.
  Drag(middle, {9, 0}, 13);
  EXPECT_NEAR(pager->DragDeltaX(), 99, 0.01);
  // 9 units a frame at 60 frames a second is 540 a second, too slow for a fling, and 99 units is
  // just short of the 100 that allow a page change.
  EXPECT_LT(std::abs(pager->VelocityX()), 800);
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kHome);
  EXPECT_TRUE(pager->Moving());
  Settle();
  EXPECT_NEAR(StripX(), -2160, 0.5);
  EXPECT_TRUE(Navigation().empty());
}

TEST_F(MenuSliderTest, ALongSlowDragSnapsToTheNearestPage) {
  // The speed is again 540 a second, so only the distance can turn the page. It is more than half
  // of a 1080-unit page, which makes page 3 nearer than home.
  Drag(middle, {-9, 0}, 75);  // 666 units to the left, slowly
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kLeague);
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:LeaderboardPanel:EnterToPanel:Swipe"});
}

TEST_F(MenuSliderTest, ALongDragReleasedWithin50MillisecondsIsLeftWhereItIs) {
  // Frames of 10 ms: 60, 60 and 50 units, then a last step of 1 unit, so the release is no fling.
  engine::Input::QueueMouseButton(0, true, middle);
  h.Step(0.01);
  Vec2 p = middle;
  // From the first move to the release is four frames, 40 ms. Even without the first step the drag
  // covers 60 + 50 + 1 = 111 units, past the 100 limit, while the last step of 1 unit in 10 ms is
  // only 100 units a second.
  for (float step : {60.f, 60.f, 50.f, 1.f}) {
    p.x += step;
    engine::Input::QueueMouseMove(p);
    h.Step(0.01);
  }
  engine::Input::QueueMouseButton(0, false, p);
  h.Step(0.01);
  EXPECT_GE(pager->DragDeltaX(), 100);
  EXPECT_LT(std::abs(pager->VelocityX()), 800);
  EXPECT_FALSE(pager->Moving());
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kHome);
  // No slide starts, so the strip stays between pages, to the right of home's -2160.
  const float left = StripX();
  EXPECT_GT(left, -2160 + 1);
  h.RunSeconds(1);
  EXPECT_FLOAT_EQ(StripX(), left);
  EXPECT_TRUE(Navigation().empty());
}

TEST_F(MenuSliderTest, EachPageSendsItsNavigationEvent) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> events;
    int page;
  };
  // The cases share one pager and run in order, each starting on the page the one before it left.
  // The ruby counter, for example, sends nothing because the coin counter has already opened the
  // shop.
  const std::vector<Case> cases = {
      {"bottom-bar shop",
       [&] { TapNode("ShopPageButton"); },
       {"Navigation:ShopPanel:EnterToShop:BottomBarShopIcon"},
       0},
      {"bottom-bar home from the shop",
       [&] { TapNode("HomePageButton"); },
       {"Navigation:ShopPanel:ExitShop", "Navigation:MainMenu:EnterToPanel"},
       2},
      {"bottom-bar leaderboard",
       [&] { TapNode("LeaderboardPageButton"); },
       {"Navigation:LeaderboardPanel:EnterToPanel:ClickOnBottomBarLeaderboardIcon"},
       3},
      {"bottom-bar assets", [&] { TapNode("AssetsPageButton"); }, {"Navigation:AssetsPanel:EnterToPanel"}, 1},
      {"coin counter", [&] { TapNode("coinTopButton"); }, {"Navigation:ShopPanel:EnterToShop:TopBarCoinButton"}, 0},
      {"ruby counter from the shop", [&] { TapNode("rubyTopButton"); }, {}, 0},
      {"event button",
       [&] {
         // Going home from the shop sends events of its own, after the loop has cleared the list,
         // so they are cleared again before the tap.
         pager->GoToHome();
         Settle();
         analytics->Clear();
         TapNode("sportEventButton");
       },
       {"Navigation:ShopPanel:EnterToShop:SportEventButton"},
       0},
      {"out of range",
       [&] {
         // Valid pages are 0 to 3. Both calls are ignored, and the pager stays on the shop, where
         // the event button left it.
         pager->GoToPage(4);
         pager->GoToPage(-1);
       },
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analytics->Clear();
    c.act();
    EXPECT_EQ(Navigation(), c.events);
    EXPECT_EQ(pager->CurrentIndex, c.page);
    Settle();
  }
  // From home the same ruby counter does change the page, so this time its event is sent.
  pager->GoToHome();
  Settle();
  analytics->Clear();
  TapNode("rubyTopButton");
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:ShopPanel:EnterToShop:TopBarGemButton"});
  // The chosen button is the wide one with its label.
  EXPECT_FLOAT_EQ(pager->pagesBtns[0]->Width(), 260);
  EXPECT_FLOAT_EQ(pager->pagesBtns[2]->Width(), 150);
  EXPECT_TRUE(pager->pagesBtns[0]->GetNode()->GetChild(1)->ActiveSelf());
  EXPECT_FALSE(pager->pagesBtns[2]->GetNode()->GetChild(1)->ActiveSelf());
}

TEST_F(MenuSliderTest, KeysAndTheWheelPageOnTheDesktop) {
  // Each input gets a single frame and no Settle, so the index must follow at once.
  engine::Input::QueueKey(engine::Key::Left);
  h.Step();
  EXPECT_EQ(pager->CurrentIndex, 1);
  engine::Input::QueueKey(engine::Key::Right);
  h.Step();
  EXPECT_EQ(pager->CurrentIndex, 2);
  engine::Input::QueueMouseMove(middle);
  engine::Input::QueueWheel(-1);  // towards the user: the next page
  h.Step();
  EXPECT_EQ(pager->CurrentIndex, 3);
  engine::Input::QueueWheel(-1);
  h.Step();
  EXPECT_EQ(pager->CurrentIndex, 3);
  engine::Input::QueueWheel(1);
  h.Step();
  EXPECT_EQ(pager->CurrentIndex, 2);
}

TEST_F(MenuSliderTest, ADragThatLeavesTheWindowStillEndsOnAPage) {
  engine::Input::QueueMouseButton(0, true, middle);
  h.Step();
  for (float x : {500.f, 300.f, 0.f, -400.f, -900.f}) {
    engine::Input::QueueMouseMove({x, 900});
    h.Step();
  }
  engine::Input::QueueMouseButton(0, false, {-900, 900});
  h.Step();
  // Which page wins is left open. What must hold is a valid index, a drag that has ended and a
  // strip resting exactly on the chosen page.
  EXPECT_GE(pager->CurrentIndex, 0);
  EXPECT_LE(pager->CurrentIndex, 3);
  EXPECT_FALSE(pager->DragAllowed());
  Settle();
  EXPECT_NEAR(StripX(), -1080.f * pager->CurrentIndex, 0.5);
}

// --- Lists inside a page

class DragRedirectorTest : public MenuSliderTest {
 protected:
  void SetUp() override {
    MenuSliderTest::SetUp();
    // A tall list on the home page, as the shop and leaderboard pages have.
    engine::Node* home = Find("HomePage");
    engine::Node* view = engine::ui::CreateRect(home, "List", {0, 0}, {900, 800});
    view->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    // 3000 units of content in an 800-unit view leave 2200 to scroll, so the 200-unit drag below
    // cannot run into the end.
    engine::Node* content = engine::ui::CreateRect(view, "Content", {0, 0}, {900, 3000});
    list = view->AddComponent<engine::ScrollRect>();
    list->content = content->GetComponent<engine::RectTransform>();
    redirector = view->AddComponent<DragRedirector>();
    h.Step();
    // Read after the frame above, so that ListMoved counts from where the list stands once its
    // components have run.
    contentStart = content->transform.localPosition;
  }
  float ListMoved() { return list->content->GetNode()->transform.localPosition.y - contentStart.y; }

  engine::ScrollRect* list = nullptr;
  DragRedirector* redirector = nullptr;
  engine::Vec3 contentStart;
};

TEST_F(DragRedirectorTest, FindsThePagerAndItsListAndAVerticalDragScrollsTheList) {
  EXPECT_EQ(redirector->menuSlider, pager);
  EXPECT_EQ(redirector->myScrollRect, list);
  Drag(middle, {0, 20}, 10);
  EXPECT_GT(ListMoved(), 100);
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kHome);
  EXPECT_FALSE(redirector->Active());
}

TEST_F(DragRedirectorTest, ASidewaysDragGoesToThePager) {
  // The pointer climbs 10 units in all, yet the list may move no more than 3.
  Drag(middle, {30, 2}, 5);
  EXPECT_EQ(pager->CurrentIndex, MenuSlider::kAssets);
  EXPECT_NEAR(ListMoved(), 0, 3);
}

TEST_F(DragRedirectorTest, AVerticalDragThatTurnsSidewaysPastTheRatioHandsOver) {
  struct Case {
    float dx;
    bool handsOver;
  };
  // Each turn is one step of 20 units up and dx sideways: 1.4 × stays with the list, 1.6 × hands over.
  for (const Case c : {Case{28, false}, Case{32, true}}) {
    SCOPED_TRACE(c.dx);
    StartOn(MenuSlider::kHome);
    engine::Input::QueueMouseButton(0, true, middle);
    h.Step();
    Vec2 p = middle;
    for (int i = 0; i < 3; ++i) {
      p.y += 20;
      engine::Input::QueueMouseMove(p);
      h.Step();
    }
    EXPECT_FALSE(redirector->IsHorizontalDrag());
    // For dx 32 the step has a ratio of 32 / 20 = 1.6. Measured from the press it would be 32 / 80
    // = 0.4, so the latest step decides, not the whole gesture.
    p = p + Vec2{c.dx, 20};
    engine::Input::QueueMouseMove(p);
    h.Step();
    EXPECT_EQ(redirector->IsHorizontalDrag(), c.handsOver);
    if (c.handsOver) {
      // The rest of the gesture stays with the pager, even when it goes up again.
      const float listAtHandOver = ListMoved();
      // These steps have a ratio of 1, too low to cause a handover, so they show that one already
      // made is kept. The pointer climbs 120 units while the list stays put.
      for (int i = 0; i < 4; ++i) {
        p = p + Vec2{30, 30};
        engine::Input::QueueMouseMove(p);
        h.Step();
        EXPECT_TRUE(redirector->IsHorizontalDrag());
      }
      EXPECT_NEAR(ListMoved(), listAtHandOver, 0.5);
    }
    engine::Input::QueueMouseButton(0, false, p);
    h.Step();
    // After a handover the last steps run at 30 units a frame, 1800 a second, so the release
    // counts as a fling to the right, from page 2 to page 1.
    EXPECT_EQ(pager->CurrentIndex, c.handsOver ? MenuSlider::kAssets : MenuSlider::kHome);
    h.RunSeconds(1);
  }
}

}  // namespace
}  // namespace Tarkamon
