#include "ui/view_stack/ui_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"

namespace {

using Tarkamon::PanelData;
using Tarkamon::UiController;
using Tarkamon::UiView;

struct MainView : UiView {};
struct ShopView : UiView {};
struct PopA : UiView {};
struct PopB : UiView {};
struct Banner : UiView {};

class ViewStackTest : public ::testing::Test {
 protected:
  template <class T>
  T* AddView(engine::Node* parent, const char* name, bool popUp, bool onStart = false, bool always = false) {
    engine::Node* n = engine::ui::CreateRect(parent, name, {0, 0}, {400, 400});
    n->AddComponent<engine::CanvasGroup>();
    T* v = n->AddComponent<T>();
    v->IsPopUp = popUp;
    v->ActiveOnStart = onStart;
    v->AlwaysOpen = always;
    return v;
  }

  void Build() {
    canvas = engine::ui::CreateCanvas("Canvas");
    engine::Node* screens = engine::ui::CreateRect(canvas, "Screens", {100, 0}, {1080, 1920});
    main = AddView<MainView>(screens, "Main", false, true);
    shop = AddView<ShopView>(screens, "Shop", false);
    popA = AddView<PopA>(screens, "PopA", true);
    popB = AddView<PopB>(screens, "PopB", true);
    banner = AddView<Banner>(screens, "Banner", false, false, true);
    controller = engine::CreateNode("UiController")->AddComponent<UiController>();
    controller->UiCanvas = canvas;
  }

  testing_support::EngineHarness harness;
  engine::log::CaptureSink logs;
  engine::Node* canvas = nullptr;
  MainView* main = nullptr;
  ShopView* shop = nullptr;
  PopA* popA = nullptr;
  PopB* popB = nullptr;
  Banner* banner = nullptr;
  UiController* controller = nullptr;
};

bool Open(const UiView* v) { return v->GetNode()->ActiveSelf(); }

TEST_F(ViewStackTest, StartUpFindsTheViewsOpensTheStartingOnesAndClosesTheRest) {
  Build();
  EXPECT_EQ(controller->Views().size(), 5u);
  EXPECT_TRUE(logs.Contains(engine::log::Level::Info, "[UI CONROLLER] found 5 views in scene."));
  EXPECT_TRUE(Open(main));
  EXPECT_TRUE(Open(banner));
  EXPECT_FALSE(Open(shop));
  EXPECT_FALSE(Open(popA));
  EXPECT_EQ(controller->ActiveView(), main);
  EXPECT_EQ(main->Group()->alpha, 1);
  EXPECT_EQ(shop->Group()->alpha, 0);
  EXPECT_EQ(shop->GetNode()->transform.localScale.x, 0.5f);
  EXPECT_EQ(shop->LastParent()->Name(), "Screens");
}

TEST_F(ViewStackTest, AFullScreenViewClosesTheLastWhileAPopUpLeavesItOpen) {
  Build();
  controller->OpenView<ShopView>();
  EXPECT_TRUE(Open(shop));
  EXPECT_FALSE(Open(main));
  EXPECT_TRUE(logs.Contains("[UI CONTROLLER] Shop view opened."));
  controller->OpenView<PopA>();
  EXPECT_TRUE(Open(shop));
  EXPECT_TRUE(Open(popA));
  EXPECT_EQ(controller->ActivePopUpViews(), (std::vector<UiView*>{popA}));
  EXPECT_EQ(controller->ActiveView(), shop);
}

TEST_F(ViewStackTest, OpeningTheViewThatIsOpenDoesNothingToIt) {
  Build();
  logs.Clear();
  PanelData data{{"k", 1}};
  controller->OpenView<MainView>(&data);
  EXPECT_FALSE(logs.Contains("[UIVIEW] Playing"));
  EXPECT_FALSE(logs.Contains("data has been set"));
  controller->OpenView<ShopView>(&data);
  EXPECT_TRUE(logs.Contains("[UIVIEW] Shop data has been set."));
  EXPECT_TRUE(logs.Contains("[UIVIEW] Playing Shop animation."));
}

TEST_F(ViewStackTest, AReopenedPopUpBecomesTheActiveViewSoTheNextFullScreenViewLeavesTheOldOneOpen) {
  Build();
  controller->OpenView<PopA>();
  controller->OpenView<PopA>();  // already listed: it becomes activeView
  EXPECT_EQ(controller->ActiveView(), popA);
  controller->OpenView<ShopView>();
  EXPECT_TRUE(Open(shop));
  EXPECT_TRUE(Open(main)) << "activeView was a pop-up, so Main was not closed";
}

TEST_F(ViewStackTest, CloseViewWithCloseOpenedViewsClosesEveryPopUpAndNothingElse) {
  Build();
  controller->OpenView<PopA>();
  controller->OpenView<PopB>();
  controller->CloseView<MainView>(true);
  EXPECT_FALSE(Open(popA));
  EXPECT_FALSE(Open(popB));
  EXPECT_TRUE(Open(main));
  EXPECT_TRUE(controller->ActivePopUpViews().empty());
  controller->OpenView<PopA>();
  controller->CloseView<PopA>();
  EXPECT_FALSE(Open(popA));
  EXPECT_TRUE(controller->ActivePopUpViews().empty());
  EXPECT_TRUE(logs.Contains("[UI CONTROLLER] PopA view closed."));
}

TEST_F(ViewStackTest, AnAlwaysOpenViewCannotBeClosed) {
  Build();
  controller->CloseView<Banner>();
  EXPECT_TRUE(Open(banner));
  controller->OpenView<ShopView>(nullptr, true);
  EXPECT_TRUE(Open(banner));
}

TEST_F(ViewStackTest, OpeningFadesInAndWobblesToExactlyFullSize) {
  Build();
  controller->OpenView<ShopView>();
  harness.Step();
  const float first = shop->GetNode()->transform.localScale.x;
  EXPECT_GT(first, 1.0f) << "the jelly easing starts past the end value";
  EXPECT_LT(first, 1.06f);
  harness.RunSeconds(0.35);
  EXPECT_EQ(shop->GetNode()->transform.localScale.x, 1.0f);
  EXPECT_EQ(shop->Group()->alpha, 1.0f);
  EXPECT_FLOAT_EQ(UiController::Jelly(0, 0.3f), 1.1f);
  EXPECT_NEAR(UiController::Jelly(0.3f, 0.3f, 5, 5), 1 - 0.1f * std::exp(-2.f), 1e-6);
  controller->CloseView<ShopView>();
  EXPECT_EQ(shop->Group()->alpha, 0);
  EXPECT_EQ(shop->GetNode()->transform.localScale.x, 0.5f);
}

TEST_F(ViewStackTest, APopUpMovesUnderTheCanvasWhileOpenAndReturnsFirstUnderItsParent) {
  Build();
  const engine::Vec3 world = popA->GetNode()->WorldPosition();
  controller->OpenView<PopA>();
  EXPECT_EQ(popA->GetNode()->Parent(), canvas);
  EXPECT_EQ(popA->GetNode()->WorldPosition(), world);
  controller->CloseView<PopA>();
  EXPECT_EQ(popA->GetNode()->Parent()->Name(), "Screens");
  EXPECT_EQ(popA->GetNode()->SiblingIndex(), 0);
  EXPECT_EQ(popA->GetNode()->WorldPosition(), world);
}

TEST_F(ViewStackTest, ASecondControllerDestroysItselfAndANewSceneGetsANewOne) {
  auto& engine = harness.Engine();
  engine.RegisterScene("one", [](engine::Scene& s) { s.CreateRoot("c")->AddComponent<UiController>(); });
  engine.LoadScene("one");
  UiController* first = UiController::Instance();
  ASSERT_NE(first, nullptr);
  engine::Node* marker = engine::CreateNode("marker");
  first->UiCanvas = marker;  // tells the first apart from a later one (which may reuse its address)
  engine::Node* second = engine::CreateNode("again");
  second->AddComponent<UiController>();
  harness.Step();
  EXPECT_EQ(UiController::Instance(), first);
  EXPECT_EQ(UiController::Instance()->UiCanvas, marker);
  EXPECT_EQ(engine.ActiveScene()->FindRoot("again"), nullptr);
  engine.LoadScene("one");
  harness.Step();
  ASSERT_NE(UiController::Instance(), nullptr);
  EXPECT_EQ(UiController::Instance()->UiCanvas, nullptr) << "the new scene's controller took over";
}

}  // namespace

namespace {

TEST_F(ViewStackTest, AViewDestroyedWhileTheSceneRunsDropsOutOfEveryList) {
  Build();
  harness.Step();
  controller->OpenView<PopA>();
  controller->OpenView<ShopView>();
  engine::Destroy(popA->GetNode());
  engine::Destroy(shop->GetNode());
  harness.Step();
  EXPECT_EQ(controller->GetPanel<PopA>(), nullptr);
  EXPECT_EQ(controller->GetPanel<ShopView>(), nullptr);
  EXPECT_TRUE(controller->ActivePopUpViews().empty());
  EXPECT_EQ(controller->ActiveView(), nullptr);
  EXPECT_EQ(controller->Views().size(), 3u);
  controller->OpenView<PopA>();  // nothing left to open, nothing touched
  controller->OpenView<MainView>();
  EXPECT_EQ(controller->ActiveView(), main);
}

}  // namespace
