// The leaderboard page: badges by rank, the own row on top and the player's mark in the list, a row opening the
// profile card, the league tab and its tier pop-up, names that do not fit, and a board served by the real backend.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "screens/menu/leaderboard/leaderboard_entry.hpp"
#include "screens/menu/leaderboard/leaderboard_page.hpp"
#include "screens/menu/leaderboard/leaderboard_panel.hpp"
#include "screens/menu/leaderboard/league_reward.hpp"
#include "screens/menu/page_fixture.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "server/storage/database.hpp"

namespace {

using Tarkamon::Entry;
using Tarkamon::Leaderboard;
using Tarkamon::LeaderboardEntry;
using Tarkamon::LeaderboardPanel;

// Sets up the leaderboard page for tests that either hand a made-up board to LoadEntries or let
// the page fetch one from the backend. Build must come first, as Row reads the panel it finds.
class LeaderboardTest : public menu_test::PageFixture {
 protected:
  void Build(bool withProfileCard = true) {
    Tarkamon::menu::BuildLeaderboardPage(page);
    // The card joins the canvas before the controller starts. Without it a row has no profile to
    // open, which one test relies on.
    if (withProfileCard) {
      engine::Node* card = engine::ui::CreateStretched(canvas, "Menu_ProfilePanel");
      profile = card->AddComponent<Tarkamon::Menu_ProfilePanel>();
      profile->IsPopUp = true;
    }
    StartController();
    panel = controller->GetPanel<LeaderboardPanel>();
    ASSERT_NE(panel, nullptr);
    harness.Step();
  }
  // Makes ranks 1 to n with falling scores: u7 has rank 7 and score 993. The player's entry is
  // kept apart and not added to the list, so a test that wants the player in the list gives an id
  // that is already there.
  static Leaderboard Board(int n, Entry player) {
    Leaderboard b;
    for (int i = 1; i <= n; ++i)
      b.Global.push_back({"u" + std::to_string(i), "بازیکن " + std::to_string(i), "", 1000 - i, i});
    b.Player = std::move(player);
    return b;
  }
  // The index counts from zero, so rank 7 is Row(6). Null means that the list has made no row
  // there, as for one out of view.
  LeaderboardEntry* Row(size_t index) {
    engine::Node* row = panel->list->RowFor(index);
    return row ? row->GetComponent<LeaderboardEntry>() : nullptr;
  }
  LeaderboardPanel* panel = nullptr;
  Tarkamon::Menu_ProfilePanel* profile = nullptr;
};

TEST_F(LeaderboardTest, BadgesGoToTheFirstTwentyRanksOnly) {
  Build();
  // The cases sit on both sides of each border: gold for 1 to 3, silver for 4 to 10, bronze for 11
  // to 20, and null for 21 and up as well as for zero and below.
  const struct {
    int rank;
    engine::SpritePtr expected;
  } cases[] = {{1, panel->rankGoldSprite},
               {3, panel->rankGoldSprite},
               {4, panel->rankSilverSprite},
               {10, panel->rankSilverSprite},
               {11, panel->rankBronzeSprite},
               {20, panel->rankBronzeSprite},
               {21, nullptr},
               {0, nullptr},
               {-3, nullptr},
               {51, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(panel->GetRankSprite(c.rank), c.expected) << c.rank;
  // Were the sprites null, the table above would pass by comparing null with null, so they must
  // exist.
  ASSERT_TRUE(panel->rankGoldSprite && panel->rankSilverSprite && panel->rankBronzeSprite);
  EXPECT_NE(panel->rankGoldSprite, panel->rankSilverSprite);
}

TEST_F(LeaderboardTest, TheOwnRowKeepsItsBadgeAndTheListMarksThePlayerInstead) {
  Build();
  Leaderboard board = Board(30, {"u7", "بازیکن ۷", "", 993, 7});
  // Index 6 is rank 7. The list now holds the player's own entry, which is what earns that row the
  // player's mark.
  board.Global[6] = board.Player;
  panel->LoadEntries(board);
  harness.Step();
  EXPECT_EQ(TextOf(panel->playerEntry->Rank->GetNode()), "۷");
  EXPECT_EQ(panel->playerEntry->profileImage->sprite, panel->rankSilverSprite);
  ASSERT_NE(Row(6), nullptr);
  // The same player at the same rank: silver in the row on top, the player's mark in the list.
  // Row(5), a different player in the same band, keeps its silver.
  EXPECT_EQ(Row(6)->profileImage->sprite, panel->prifileSprite);
  EXPECT_EQ(Row(5)->profileImage->sprite, panel->rankSilverSprite);
  EXPECT_EQ(TextOf(Row(0)->Score->GetNode()), "۹۹۹");
  // Only the rows in view exist; the 30th is made when it scrolls into view, bronze-less at rank 30.
  EXPECT_EQ(panel->list->RowFor(29), nullptr);
  // The list makes rows on demand, so the row has to be scrolled to before it can be read.
  panel->list->ScrollToIndex(29);
  ASSERT_NE(Row(29), nullptr);
  EXPECT_FALSE(Row(29)->profileImage->Enabled());
}

TEST_F(LeaderboardTest, ARowOpensTheProfileCardAndOnlyTheOwnRowSendsTheEvent) {
  Build();
  auto user = std::make_shared<Tarkamon::User>();
  // Matches the second entry of the board below, so Row(0) is a stranger and Row(1) the player.
  user->Account.UserId = "u2";
  Tarkamon::TarkamonClient::SetUser(user);
  panel->LoadEntries(Board(10, {"u2", "بازیکن ۲", "", 998, 2}));
  harness.RunSeconds(1.5);  // the rows have popped in
  Tap(Row(0)->openProfileButton->GetNode());
  EXPECT_TRUE(profile->GetNode()->ActiveSelf());
  EXPECT_EQ(CountEvent("Navigation:LeaderboardPanel:ClickOnUserProfile:OwnProfile"), 0u);
  // The card has to be closed again, or the next check that it is open would pass on the one left
  // from the first tap.
  controller->CloseView<Tarkamon::Menu_ProfilePanel>();
  harness.Step();
  Tap(Row(1)->openProfileButton->GetNode());
  EXPECT_TRUE(profile->GetNode()->ActiveSelf());
  EXPECT_EQ(CountEvent("Navigation:LeaderboardPanel:ClickOnUserProfile:OwnProfile"), 1u);
}

TEST_F(LeaderboardTest, ARowStillWorksWithoutAProfileCardInTheScene) {
  Build(false);
  panel->LoadEntries(Board(3, {"me", "من", "", 1, 99}));
  harness.RunSeconds(1.5);
  Tap(Row(0)->openProfileButton->GetNode());  // nothing to open: no crash, nothing shown
  EXPECT_EQ(controller->ActivePopUpViews().size(), 0u);
}

TEST_F(LeaderboardTest, EmptyAndOverlongNamesStayInsideTheirRow) {
  Build();
  Leaderboard board = Board(3, {"me", "من", "", 1, 99});
  board.Global[0].DisplayName = "";
  // 200 letters of one byte each. The ellipsis takes three bytes in UTF-8, so a result under 200
  // bytes has lost at least four letters.
  board.Global[1].DisplayName = std::string(100, 'x') + std::string(50, 'y') + std::string(50, 'z');
  panel->LoadEntries(board);
  harness.Step();
  EXPECT_EQ(TextOf(Row(0)->DisplayName->GetNode()), LeaderboardEntry::kNoName);
  const std::string shown = TextOf(Row(1)->DisplayName->GetNode());
  EXPECT_LT(shown.size(), 200u);  // cut with an ellipsis to fit its box
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
}

TEST_F(LeaderboardTest, TheTabsSwitchPanelsAndTheTierPopUpKnowsOnlyItsThreeNames) {
  Build();
  panel->LoadEntries(Board(3, {"me", "من", "", 1, 99}));  // the fetch failed (no backend): wire the tabs
  panel->GetLeaderboard();
  harness.Step();
  // False leaves the league side and shows the rewards.
  panel->ChangeLeaguePanel(false);
  EXPECT_FALSE(panel->leaguePanel->ActiveSelf());
  EXPECT_TRUE(panel->rewardsPanel->ActiveSelf());
  EXPECT_EQ(panel->rewardsImage->sprite, panel->ONSprite);
  auto* reward = controller->GetPanel<Tarkamon::Menu_LeagueReward>();
  ASSERT_NE(reward, nullptr);
  // The names are matched as spelt: "selver" opens selverPanel, while "silver" below matches no
  // tier and also hides the panel opened here.
  reward->OpenRewardPanel("selver");
  EXPECT_TRUE(reward->GetNode()->ActiveSelf());
  EXPECT_TRUE(reward->selverPanel->ActiveSelf());
  EXPECT_FALSE(reward->goldPanel->ActiveSelf());
  reward->OpenRewardPanel("silver");
  EXPECT_FALSE(reward->goldPanel->ActiveSelf() || reward->selverPanel->ActiveSelf() ||
               reward->bronzePanel->ActiveSelf());
  reward->OpenRewardPanel("gold");
  // Gives the pop-up time to settle before its close button is tapped.
  harness.RunSeconds(0.5);
  Tap(reward->goldCloseButton->GetNode());
  EXPECT_FALSE(reward->GetNode()->ActiveSelf());
}

TEST_F(LeaderboardTest, ABoardOfFiftyWithThePlayerFiftyFirstShowsTheOwnRowOnTop) {
  StartBackend();
  std::vector<std::string> others;
  // Fifty others and the player make 51 accounts, one more than the list shows.
  for (int i = 0; i < 50; ++i) others.push_back(SignInGuest("board-device-" + std::to_string(i)));
  const std::string me = SignInGuest("board-me");
  auto& db = server->Database();
  {
    // The lock covers all three updates and ends with this block, before the page asks the server
    // for the board.
    auto lock = db.Lock();
    // Sets every account to 500, the player's too, so the update to 3 has to come after it. Fifty
    // ties at 500 then put the player at rank 51.
    db.Prepare("UPDATE stats SET score = 500").Run();
    db.Prepare("UPDATE stats SET score = 3 WHERE user_id = ?1").Bind(1, me).Run();
    db.Prepare("UPDATE profiles SET display_name = ?1 WHERE user_id = ?2")
        .Bind(1, std::string(200, 'n'))
        .Bind(2, others[0])
        .Run();
  }
  Build();
  // The board arrives from the server some frames later; a full list of fifty tells that it is
  // there.
  ASSERT_TRUE(Until([&] { return panel->Shown().Global.size() == 50; }));
  harness.Step();
  EXPECT_EQ(panel->Shown().Player.UserId, me);
  EXPECT_EQ(TextOf(panel->playerEntry->Rank->GetNode()), "۵۱");
  EXPECT_EQ(TextOf(panel->playerEntry->Score->GetNode()), "۳");
  EXPECT_FALSE(panel->playerEntry->profileImage->Enabled());  // no badge past twenty
  ASSERT_NE(Row(0), nullptr);
  // With all fifty scores equal, the first account made is expected on top.
  EXPECT_EQ(Row(0)->UserId(), others[0]);
  EXPECT_EQ(Row(0)->profileImage->sprite, panel->rankGoldSprite);
  EXPECT_EQ(TextOf(Row(0)->Rank->GetNode()), "۱");
  // The player's entry must come only as the separate own row and never push one of the fifty out.
  for (size_t i = 0; i < 50; ++i) EXPECT_NE(panel->Shown().Global[i].UserId, me);
}

}  // namespace
