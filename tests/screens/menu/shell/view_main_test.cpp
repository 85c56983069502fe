/*
 * Checks the menu's main view and the profile card: what they show for a given user, which events
 * they send and which panels their buttons open. A test sets the user and any stored settings
 * first and then opens the menu, because the opening compares the two and writes the new values
 * back. Opening the menu again within a test stands for the next start, with the settings kept in
 * between.
 */
#include "screens/menu/shell/view_main.hpp"

#include "engine/ui/rect_transform.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail at 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

class ViewMainTest : public menu_test::MenuFixture {
 protected:
  // Looked up anew on each call, as several tests open the menu more than once and a kept pointer
  // could belong to an earlier one.
  View_Main* Main() { return UiController::Instance()->GetPanel<View_Main>(); }
  engine::Rect RectOf(const std::string& name) {
    return Find(name)->GetComponent<engine::RectTransform>()->WorldRect();
  }
  // The label's laid-out text stays inside its box.
  void ExpectFits(const std::string& name) {
    auto* label = Get<engine::Text>(name);
    ASSERT_NE(label, nullptr);
    // Half a unit is allowed for rounding in the layout. The size check below it makes sure that
    // the text was not made to fit by going under the floor of 28.
    EXPECT_LE(label->PreferredWidth(), label->GetNode()->GetComponent<engine::RectTransform>()->Width() + 0.5f)
        << name << ": " << label->GetText();
    EXPECT_GE(label->fontSize, 28) << name;
  }
};

TEST_F(ViewMainTest, TheTopBarShowsTheWalletLevelNameAndScore) {
  struct Case {
    int gold, ruby, xp;
    const char* coin;
    const char* rubies;
    const char* level;
  };
  // The two cases are the ends of the range: an empty wallet, and a ten-digit amount that still
  // fits an int and is the hardest to fit in the box.
  for (const Case c :
       {Case{0, 0, 0, "۰", "۰", "۱"}, Case{1234567890, 1234567890, 3500, "۱,۲۳۴,۵۶۷,۸۹۰", "۱,۲۳۴,۵۶۷,۸۹۰", "۳"}}) {
    SCOPED_TRACE(c.coin);
    TarkamonClient::SetUser(menu_test::MakeUser(c.gold, c.ruby, c.xp, "سارا"));
    // Cleared before the menu opens, so the list holds just the event of this opening, also in the
    // second round.
    analytics->Clear();
    OpenMenu();
    EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:MainMenu:EnterToPanel"});
    EXPECT_EQ(Main()->coinText->GetText(), c.coin);
    EXPECT_EQ(Main()->RubyText->GetText(), c.rubies);
    EXPECT_EQ(TextOf("levelText"), c.level);
    EXPECT_EQ(TextOf("nameText"), "سارا");
    EXPECT_EQ(TextOf("scoreText"), "۴۲۰");
    for (engine::Text* t : {Main()->coinText, Main()->RubyText}) {
      EXPECT_LE(t->PreferredWidth(), t->GetNode()->GetComponent<engine::RectTransform>()->Width() + 0.5f);
      EXPECT_GE(t->fontSize, 28);
    }
    // The fallback of -5 cannot be mistaken for a wallet value. With a fallback of 0 the first
    // case would pass even if nothing had been stored.
    EXPECT_EQ(engine::settings::Current().GetInt("gold", -5), c.gold);
    EXPECT_EQ(engine::settings::Current().GetInt("ruby", -5), c.ruby);
  }
}

TEST_F(ViewMainTest, ALongNameIsShrunkThenCutAndNeverOverlapsItsNeighbours) {
  // Sixty wide letters are too long for the box even at the smallest font size, so both steps,
  // shrinking and cutting, have to happen.
  const std::string name(60, 'W');
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, name));
  OpenMenu();
  const std::string shown = TextOf("nameText");
  EXPECT_NE(shown, name);
  EXPECT_NE(shown.find("…"), std::string::npos) << shown;
  ExpectFits("nameText");
  EXPECT_EQ(Get<engine::Text>("nameText")->fontSize, 28);  // shrunk to the floor before cutting
  for (const char* neighbour : {"profileButton", "scoreText", "LevelBadge", "xpBackground", "settingButton"})
    EXPECT_FALSE(Overlap(RectOf("nameText"), RectOf(neighbour))) << neighbour;
}

TEST_F(ViewMainTest, TheLevelBarFillsByTheXpOfTheLevelAndIsFullAtTheTop) {
  struct Case {
    int xp;
    float share;
    const char* text;
  };
  // The bar shows the share of the current level, not of the total. With levels starting at 1000
  // and 3000, 2000 points give (2000 - 1000) / (3000 - 1000) = 0.5, though the label shows the
  // totals. At the top level there is no next limit, so the bar is full and the label holds the
  // points alone.
  for (const Case c : {Case{0, 0, "۱۰۰۰/۰"}, Case{2000, 0.5f, "۳۰۰۰/۲۰۰۰"}, Case{25000, 1, "۲۵۰۰۰"}}) {
    SCOPED_TRACE(c.xp);
    TarkamonClient::SetUser(menu_test::MakeUser(100, 1, c.xp, "a"));
    OpenMenu();
    const float track = Main()->xpBackground->Width();
    EXPECT_NEAR(Main()->levelProgressBar->Width(), track * c.share, 0.5);
    EXPECT_EQ(TextOf("xpText"), c.text);
  }
}

TEST_F(ViewMainTest, LevelUpsAreReportedOnlyAgainstAStoredLevel) {
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 3500, "a"));
  OpenMenu();  // first start: no stored level
  for (const auto& n : analytics->DesignNames()) EXPECT_EQ(n.rfind("PlayerLevelUp", 0), std::string::npos) << n;
  // 3500 points make level 3, so a stored 2 turns the next update into a rise of one level, and
  // exactly one event is expected.
  engine::settings::Current().SetInt("level", 2);
  analytics->Clear();
  Main()->UpdateProfile(100, 1, 3500, "a", 1);
  EXPECT_EQ(analytics->DesignNames(), std::vector<std::string>{"PlayerLevelUp:3"});
}

TEST_F(ViewMainTest, GainsSinceTheLastShownWalletPlayTheCurrencyEffects) {
  // The stored values stand for the wallet as last shown. Against them the user has gained 200
  // gold and 4 rubies; they must be set before the menu opens, as that is when the gain is found
  // and the stored gold moves up to 300.
  engine::settings::Current().SetInt("gold", 100);
  engine::settings::Current().SetInt("ruby", 5);
  TarkamonClient::SetUser(menu_test::MakeUser(300, 9, 0, "a"));
  OpenMenu();
  ASSERT_NE(EffectSystem::Instance(), nullptr);
  h.RunSeconds(1);
  EXPECT_GT(EffectSystem::Instance()->IconsSpawned(), 0);
  EXPECT_EQ(engine::settings::Current().GetInt("gold"), 300);
}

TEST_F(ViewMainTest, TheNewsBadgeShowsOnTheFirstStartOnly) {
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "a"));
  OpenMenu();
  EXPECT_TRUE(Find("isNewObj")->ActiveSelf());
  EXPECT_TRUE(Find("newsBaner")->ActiveSelf());
  EXPECT_EQ(engine::settings::Current().GetInt("ISNEW"), 3);
  // Only a change of scale is asserted, not a value, so the test does not depend on the pulse's
  // size or phase.
  const float before = Find("isNewObj")->transform.localScale.x;
  h.RunSeconds(0.3);
  EXPECT_NE(Find("isNewObj")->transform.localScale.x, before);  // it pulses
  analytics->Clear();
  TapNode("newsButton");
  EXPECT_FALSE(Find("isNewObj")->ActiveSelf());
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:MainMenu:OpenNewsPanel"});
  EXPECT_TRUE(Find("Menu_News")->ActiveInHierarchy());

  OpenMenu();  // the next start
  EXPECT_FALSE(Find("isNewObj")->ActiveSelf());
  EXPECT_FALSE(Find("newsBaner")->ActiveSelf());
}

TEST_F(ViewMainTest, TheHomeButtonsOpenTheirViewsAndSendTheirEvents) {
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "a"));
  OpenMenu();
  analytics->Clear();
  TapNode("settingButton");
  EXPECT_TRUE(Find("Menu_SettingPanel")->ActiveInHierarchy());
  h.RunSeconds(0.4);
  // The search is limited to the settings panel, so a button of the same name in another panel
  // cannot be tapped by mistake.
  Tap(Centre(menu_test::FindIn(Find("Menu_SettingPanel"), "CloseButton")));
  EXPECT_FALSE(Find("Menu_SettingPanel")->ActiveInHierarchy());
  Main()->SettingPanel();
  Main()->SettingPanel();  // the hamburger button again closes it, without a second event
  EXPECT_FALSE(Find("Menu_SettingPanel")->ActiveInHierarchy());
  TapNode("profileButton");
  EXPECT_TRUE(Find("Menu_ProfilePanel")->ActiveInHierarchy());
  // Three events for four actions: the tap, the first direct call and the profile button each send
  // one, the closing call none.
  EXPECT_EQ(Navigation(), (std::vector<std::string>{"Navigation:MainMenu:ClickOnHamburgerButton",
                                                    "Navigation:MainMenu:ClickOnHamburgerButton",
                                                    "Navigation:MainMenu:OpenProfilePanel"}));
}

// --- Profile card

TEST(ProfileCardTest, WinRateRoundsHalvesToEven) {
  // 7 of 9 is 77.8 and rounds up as usual. The next two are exact halves: 12.5 goes down to 12 and
  // 37.5 up to 38, each to the even neighbour, where rounding halves up would give 13 for the
  // first.
  EXPECT_EQ(Menu_ProfilePanel::WinRate(7, 9), "۷۸%");
  EXPECT_EQ(Menu_ProfilePanel::WinRate(1, 8), "۱۲%");
  EXPECT_EQ(Menu_ProfilePanel::WinRate(3, 8), "۳۸%");
  // Without games, or with a negative count, the rate is 0 and no division takes place.
  EXPECT_EQ(Menu_ProfilePanel::WinRate(0, 0), "۰%");
  EXPECT_EQ(Menu_ProfilePanel::WinRate(5, -1), "۰%");
}

TEST_F(ViewMainTest, TheOwnCardKeepsItsFirstStatisticsAndAnotherPlayersCardShowsTheirs) {
  auto user = menu_test::MakeUser(100, 1, 3500, "سارا");
  user->Stats.WinCount = 7;
  user->Stats.GameCount = 9;
  TarkamonClient::SetUser(user);
  Leaderboard board;
  board.Player.Score = 1500;
  TarkamonClient::SetLeaderboard(board);
  OpenMenu();
  TapNode("profileButton");
  h.Step();
  EXPECT_EQ(TextOf("displayNameText"), "سارا");
  EXPECT_EQ(TextOf("winRateText"), "۷۸%");
  EXPECT_EQ(TextOf("gamesPlayedText"), "۹");
  UiController::Instance()->CloseView<Menu_ProfilePanel>();

  // The card took its figures at its first opening, so opening it again still shows 9 and not the
  // new count.
  user->Stats.GameCount = 10;  // a match later
  UiController::Instance()->OpenView<Menu_ProfilePanel>();
  h.Step();
  EXPECT_EQ(TextOf("gamesPlayedText"), "۹");
  UiController::Instance()->CloseView<Menu_ProfilePanel>();

  Entry other;
  other.UserId = "someone-else";
  other.DisplayName = "Babak";
  other.Score = 77;
  // This card is filled from a leaderboard entry, which brings a name and a score here but no
  // number of games, hence the dash.
  const PanelData data = Menu_ProfilePanel::PlayerData(other);
  UiController::Instance()->OpenView<Menu_ProfilePanel>(&data);
  h.Step();
  EXPECT_EQ(TextOf("displayNameText"), "Babak");
  EXPECT_EQ(TextOf("gamesPlayedText"), "—");
  UiController::Instance()->CloseView<Menu_ProfilePanel>();
  // Opened without data, the card must return to the signed-in player and keep nothing of the one
  // shown before.
  UiController::Instance()->OpenView<Menu_ProfilePanel>();
  h.Step();
  EXPECT_EQ(TextOf("displayNameText"), "سارا");
}

}  // namespace
}  // namespace Tarkamon

namespace Tarkamon {
namespace {

TEST_F(ViewMainTest, AGuestIsOfferedTheSignUpWhichLeadsToTheSignInScreens) {
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "a", true));
  OpenMenu();
  EXPECT_FALSE(Find("guestConvertPanel")->ActiveSelf());
  TapNode("guestChipButton");
  ASSERT_TRUE(Find("guestConvertPanel")->ActiveSelf());
  // This button closes the offer without starting a sign-up, so the chip has to be tapped again to
  // reach the button that does.
  TapNode("guestConvertPanelBotton");
  EXPECT_FALSE(Find("guestConvertPanel")->ActiveSelf());
  TapNode("guestChipButton");
  TapNode("guestConvertButton");
  // The scene is looked at one frame after the tap, which gives the change time to take effect.
  // The converting flag has to outlast the menu, since the sign-in screens come after it.
  h.Step();
  EXPECT_EQ(SceneName(), flow::kAuthScene);
  EXPECT_TRUE(TarkamonClient::IsConvertingGuest());
}

TEST_F(ViewMainTest, AFullAccountIsNotOfferedTheSignUp) {
  TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "a", false));
  OpenMenu();
  EXPECT_FALSE(Find("guestChipButton")->ActiveSelf());
  // Called directly, because the chip that would lead here is hidden: the method itself must also
  // refuse a full account.
  Main()->IsGusted();
  EXPECT_FALSE(Find("guestConvertPanel")->ActiveSelf());
}

}  // namespace
}  // namespace Tarkamon
