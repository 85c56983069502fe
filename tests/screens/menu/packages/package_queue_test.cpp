/*
 * Plays reward packages through the menu: a test stores a user and a list of rewards, opens the
 * menu, then taps until a package bursts, reveals its items and gives way to the next. Progress is
 * read from the queue manager's current package, its controller and its reveal panel, and from the
 * captured logs and sounds. Waits between taps follow the animations, since a tap during a stage
 * motion is ignored.
 */
#include <algorithm>

#include "content/catalogue/game_data.hpp"
#include "engine/ui/image.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/packages/package_queue_manager.hpp"
#include "screens/menu/packages/reward_display_ui.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

// Zero rubies or an empty category leave that entry out of the reveal: gold 40 alone shows one
// item, gold 80 with 6 rubies and a castle shows three.
std::shared_ptr<Reward> MakeReward(std::string rarity, int gold, int ruby, std::string category = "",
                                   std::string product = "") {
  auto r = std::make_shared<Reward>();
  r->Rarity = std::move(rarity);
  r->Gold = gold;
  r->Ruby = ruby;
  r->Category = std::move(category);
  r->ProductId = std::move(product);
  return r;
}

class PackageQueueTest : public menu_test::MenuFixture {
 protected:
  void SetUp() override { GameData::UnloadAll(); }
  void TearDown() override { GameData::UnloadAll(); }
  // The queue fills while the menu opens, so the user and the rewards are stored first.
  void Open(RewardList rewards, int gold = 320, int ruby = 14) {
    TarkamonClient::SetUser(menu_test::MakeUser(gold, ruby, 0, "Sara"));
    TarkamonClient::SetRewards(std::move(rewards));
    OpenMenu();
  }
  engine::Node* Package() { return PackageQueueManager::Instance()->Current(); }
  PackageController* Controller() { return Package() ? Package()->GetComponent<PackageController>() : nullptr; }
  // Looked up through the current package on each call, so once the queue moves on it answers for
  // the next one. Null when no package is open.
  RewardDisplayUI* Reveal() { return Controller() ? Controller()->rewardPanel : nullptr; }
  void TapScreen() { Tap({540, 1100}); }
  // Taps through the package's pictures until it bursts and its reveal shows the first item.
  void OpenPackage() {
    // Taps one and two move the stage index to 1 and 2, and the third bursts the package. Without
    // the 0.5 s pause the next tap would fall into the stage motion and be lost.
    for (int i = 0; i < 3; ++i) {
      TapScreen();
      h.RunSeconds(0.5);
    }
    // The picture fades (0.5 s), the reveal waits 0.3 s and its first item grows in (0.6 s).
    h.RunSeconds(1.6);
  }
  int Count(const std::string& clip) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip)); }
  std::vector<engine::Node*> Shown() {
    std::vector<engine::Node*> out;
    for (engine::Node* n : Reveal()->rewardItems)
      if (n->ActiveSelf()) out.push_back(n);
    return out;
  }
};

TEST_F(PackageQueueTest, TwoRewardsOpenOneAfterAnotherAndTheTopBarFollows) {
  engine::settings::Current().SetInt("gold", 200);
  engine::settings::Current().SetInt("ruby", 14);  // the ruby sound below is the reveal's, not the top bar's
  Open({MakeReward("base", 40, 0), MakeReward("rare", 80, 6, "castle", "castle_2")});
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Added package to queue: "), 2);
  // Both packages log 3 although their reveals hold one and three items, so this number does not
  // follow the reward's contents.
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "(3 rewards)"), 2);
  EXPECT_EQ(TextOf("Value"), "۰") << "the top bar waits for the packages";
  engine::Node* first = Package();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Controller()->canClick);

  // A package with three pictures opens on the third tap; a tap during the stage motion is ignored.
  TapScreen();
  EXPECT_EQ(Controller()->currentStageIndex, 1);
  TapScreen();
  EXPECT_EQ(Controller()->currentStageIndex, 1);
  h.RunSeconds(0.5);
  TapScreen();
  h.RunSeconds(0.5);
  // Three taps so far, but the second was ignored, so the sound played twice. The next tap is the
  // third accepted one and plays SFX_GoReward instead.
  EXPECT_EQ(Count("SFX_OpenRewaed"), 2);
  TapScreen();
  EXPECT_EQ(Count("SFX_GoReward"), 1);
  h.RunSeconds(1.6);

  // Gold only: one item, then the all-items view, then the last tap.
  ASSERT_TRUE(Reveal()->IsActive);
  EXPECT_EQ(Reveal()->rewardItems.size(), 1u);
  EXPECT_EQ(Count("SFX_Gold_4"), 1);
  EXPECT_EQ(menu_test::FindIn(Reveal()->rewardItems[0], "Label")->GetComponent<engine::Text>()->GetText(), "طلا");
  EXPECT_EQ(menu_test::FindIn(Reveal()->rewardItems[0], "Amount")->GetComponent<engine::Text>()->GetText(), "۴۰");
  TapScreen();
  h.RunSeconds(0.3);
  EXPECT_TRUE(Reveal()->waitingFinalClick);
  TapScreen();
  EXPECT_FALSE(Reveal()->IsActive);
  EXPECT_EQ(UiController::Instance()->GetPanel<View_Main>()->coinText->GetText(), "۳۲۰");
  // The handover falls between 0.4 s and 0.6 s after the closing tap. A longer first wait would
  // miss the old package, a shorter second one would come before the new one.
  h.RunSeconds(0.4);
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Reward UI closed"), 0);
  EXPECT_EQ(Package(), first) << "the next package waits for the fade and 0.2 s more";
  h.RunSeconds(0.2);
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Reward UI closed"), 1);
  engine::Node* second = Package();
  ASSERT_NE(second, first);
  // Taken while the first package is still fading out. The weak handle reads null after the node
  // is destroyed, where the raw pointer would dangle.
  engine::Weak<engine::Node> gone(first);
  h.RunSeconds(0.7);
  EXPECT_EQ(gone.Get(), nullptr) << "the first package faded out and was destroyed";

  // Gold, rubies and the castle, with the gold and ruby sounds on the first two.
  OpenPackage();
  ASSERT_EQ(Reveal()->rewardItems.size(), 3u);
  TapScreen();
  h.RunSeconds(0.7);
  EXPECT_EQ(Count("SFX_Ruby"), 1);
  EXPECT_EQ(Shown().size(), 1u) << "one at a time";
  TapScreen();
  h.RunSeconds(0.7);
  auto* castle = Reveal()->rewardItems[2];
  EXPECT_EQ(castle->GetChild(0)->GetComponent<engine::Text>()->GetText(), "قلعه");
  EXPECT_NE(castle->GetComponent<engine::Image>()->sprite, Reveal()->missingPicture);
  EXPECT_NE(castle->GetComponent<engine::Image>()->sprite, nullptr);
  TapScreen();
  h.RunSeconds(0.3);
  EXPECT_EQ(Shown().size(), 3u);
  TapScreen();
  // Nothing is queued behind this package, so the wait has to cover both its closing delay and its
  // fade-out.
  h.RunSeconds(1.5);
  EXPECT_FALSE(PackageQueueManager::Instance()->isProcessing);
  EXPECT_EQ(Find("Package"), nullptr);
}

TEST_F(PackageQueueTest, RubiesWithoutAnItemAndAnItemWithoutRubies) {
  engine::settings::Current().SetInt("ruby", 14);  // no ruby effect of the top bar in between
  Open({MakeReward("good", 10, 3), MakeReward("good", 10, 0, "flag", "flag_2")});
  OpenPackage();
  EXPECT_EQ(Reveal()->rewardItems.size(), 2u);
  EXPECT_EQ(menu_test::FindIn(Reveal()->rewardItems[1], "Label")->GetComponent<engine::Text>()->GetText(), "فیروزه");
  TapScreen();
  h.RunSeconds(0.7);
  TapScreen();
  h.RunSeconds(0.3);
  TapScreen();
  h.RunSeconds(1);
  // The first package's second item has already played SFX_Ruby; without clearing, the count below
  // would be 2 instead of 1.
  sounds.clear();
  OpenPackage();
  ASSERT_EQ(Reveal()->rewardItems.size(), 2u);
  TapScreen();
  h.RunSeconds(0.7);
  EXPECT_EQ(Count("SFX_Ruby"), 1) << "the second item plays the ruby sound, whatever it is";
  EXPECT_EQ(Reveal()->rewardItems[1]->GetChild(0)->GetComponent<engine::Text>()->GetText(), "پرچم");
}

TEST_F(PackageQueueTest, AnUnknownItemShowsThePlaceholderAndIsLoggedOnce) {
  Open({MakeReward("epic", 10, 0, "castle", "castle_404")});
  OpenPackage();
  TapScreen();
  h.RunSeconds(0.7);
  engine::Node* item = Reveal()->rewardItems[1];
  EXPECT_EQ(item->GetComponent<engine::Image>()->sprite, Reveal()->missingPicture);
  EXPECT_NE(Reveal()->missingPicture, nullptr);
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "castle_404"), 1);
  // A missing picture does not stop the flow: one tap leads to the all-items view, the next closes
  // it.
  TapScreen();
  h.RunSeconds(0.3);
  TapScreen();
  h.RunSeconds(1);
  EXPECT_FALSE(PackageQueueManager::Instance()->isProcessing);
}

TEST_F(PackageQueueTest, ARewardOfAnUnknownRarityIsSkipped) {
  Open({MakeReward("legendary", 10, 0), MakeReward("base", 5, 0)});
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "Package with ID legendary not found!"), 1);
  // The base package is already the current one, so it no longer counts as waiting, and the
  // legendary one never got in.
  EXPECT_EQ(PackageQueueManager::Instance()->packageQueue.size(), 0u);
  ASSERT_NE(Package(), nullptr);
  EXPECT_EQ(Controller()->stages.size(), 3u);
}

TEST_F(PackageQueueTest, WithoutTouchTheMouseDoesNothing) {
  Open({MakeReward("base", 5, 0)});
  engine::Input::SetSimulateTouchWithMouse(false);
  TapScreen();
  h.RunSeconds(0.5);
  EXPECT_EQ(Controller()->currentStageIndex, 0);
  // The same point through the touch path, with press and release in separate frames. The index
  // now moves from 0 to 1, so the package was ready and only the mouse was ignored.
  engine::Input::QueueTouch(0, engine::TouchPhase::Began, {540, 1100});
  h.Step();
  engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {540, 1100});
  h.Step();
  EXPECT_EQ(Controller()->currentStageIndex, 1);
}

}  // namespace
}  // namespace Tarkamon
