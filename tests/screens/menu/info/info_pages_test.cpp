/*
 * Goes through the menu's information pages the way a player does, by tapping named buttons, and
 * checks which views stay open, what is written to the settings and which navigation events are
 * recorded. OpenAs sets the user and then builds the menu, and OpenSettings goes from the home
 * screen to the options page. Runs of 0.4 s between taps let a view finish opening before the next
 * tap. The recorded events pile up, so a test clears them just before the steps it wants to
 * compare.
 */
#include "screens/menu/info/info_pages.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/device/url_opener.hpp"
#include "engine/store/config.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "screens/menu/info/scroll_cue.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/pager/menu_slider.hpp"
#include "services/media/sound_manager.hpp"
#include "support/temp_dir.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

// Adds short cuts for reaching the settings to the menu fixture; each test chooses its kind of
// account through OpenAs.
class InfoPagesTest : public menu_test::MenuFixture {
 protected:
  void OpenAs(bool guest) {
    TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "Sara", guest));
    OpenMenu();
  }
  // Looked up on every call and not kept, so it stays right after a test opens the menu a second
  // time.
  Menu_SettingOptionPanel* Options() { return UiController::Instance()->GetPanel<Menu_SettingOptionPanel>(); }
  // The home screen's hamburger button, then the settings row.
  void OpenSettings() {
    TapNode("settingButton");
    h.RunSeconds(0.4);
    TapNode("OptionButton");
    h.RunSeconds(0.4);
  }
  // Searches below one view only, because names such as closePanel, CloseButton and Scroll occur
  // on several pages.
  engine::Node* In(const std::string& view, const std::string& name) { return menu_test::FindIn(Find(view), name); }
};

TEST_F(InfoPagesTest, TheSoundSwitchesAreStoredAndSurviveARestart) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "settings.db";
  // A store backed by a file, so the restart below can read the values back from disk.
  engine::settings::Install(std::make_unique<engine::SqliteKeyValueStore>(file));
  engine::settings::Current().SetInt("Tuturial", 1);  // past the tutorial, whose starts turn sound back on
  // Both switches start as on, so the first tap on each has to turn it off.
  engine::settings::Current().SetString("music", "on");
  engine::settings::Current().SetString("sfx", "on");
  OpenAs(false);
  OpenSettings();
  EXPECT_EQ(Options()->musicImage->sprite, Options()->onSprite);
  // Drops the events from opening the menu and the settings, which leaves only the one from the
  // tap.
  analytics->Clear();
  Tap(Centre(In("Menu_SettingOptionPanel", "musicButton")));
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:SettingsPanel:SetMusicStatus:Off"});
  EXPECT_EQ(Options()->musicImage->sprite, Options()->offSprite);
  EXPECT_EQ(engine::settings::Current().GetString("music"), "off");
  Tap(Centre(In("Menu_SettingOptionPanel", "effectButton")));
  EXPECT_EQ(engine::settings::Current().GetString("sfx"), "off");
  EXPECT_EQ(Options()->effectImage->sprite, Options()->offSprite);

  // A restart: the store is opened again from its file and a new sound manager reads it.
  engine::settings::Install(std::make_unique<engine::SqliteKeyValueStore>(file));
  // The living manager still has the switches in memory; only a fresh one proves that they come
  // from the store.
  h.Engine().DestroyImmediate(SoundManager::Instance()->GetNode());
  OpenMenu();
  ASSERT_NE(SoundManager::Instance(), nullptr);
  EXPECT_FALSE(SoundManager::Instance()->musicToggle);
  EXPECT_FALSE(SoundManager::Instance()->sfxToggle);
  OpenSettings();
  EXPECT_EQ(Options()->musicImage->sprite, Options()->offSprite);
  analytics->Clear();
  // The tap flips the restored value, so off goes back to on; a switch that had forgotten the
  // stored value would go the wrong way.
  Tap(Centre(In("Menu_SettingOptionPanel", "musicButton")));
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:SettingsPanel:SetMusicStatus:On"});
  EXPECT_EQ(Options()->musicImage->sprite, Options()->onSprite);
  EXPECT_EQ(engine::settings::Current().GetString("music"), "on");
}

TEST_F(InfoPagesTest, AGuestSeesSignUpAndAFullAccountTheAccountGroup) {
  // The menu is opened twice in one test, so the second pass also shows that the guest's view does
  // not linger for the full account.
  for (bool guest : {true, false}) {
    SCOPED_TRACE(guest);
    OpenAs(guest);
    EXPECT_EQ(Options()->guestConvertPanel->ActiveSelf(), guest);
    EXPECT_EQ(Options()->accountPanel->ActiveSelf(), !guest);
    EXPECT_EQ(Find("guestChipButton")->ActiveSelf(), guest);
  }
  // The loop ended with a full account, and the sign-up button belongs to the guest.
  OpenAs(true);
  OpenSettings();
  analytics->Clear();
  Tap(Centre(In("Menu_SettingOptionPanel", "convertGuestToAccountButton")));
  h.Step();
  // Sign-up moves to the authentication scene with the conversion flag set, which marks it as an
  // existing guest's upgrade.
  EXPECT_EQ(SceneName(), flow::kAuthScene);
  EXPECT_TRUE(TarkamonClient::IsConvertingGuest());
  EXPECT_EQ(analytics->DesignNames(), std::vector<std::string>{"SignUpFlow:ClickOnSignUpButton"});
}

TEST_F(InfoPagesTest, TheHamburgerLeadsToTheLeaderboardAndTheSettingsRowsOpenThePages) {
  OpenAs(false);
  TapNode("settingButton");
  h.RunSeconds(0.4);
  // Cleared after the hamburger has opened, so its own event does not count.
  analytics->Clear();
  TapNode("LeaderboardButton");
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:LeaderboardPanel:EnterToPanel:ClickOnHamburgerButton"});
  EXPECT_FALSE(Find("Menu_SettingPanel")->ActiveInHierarchy());
  // The leaderboard is a page of the menu's slider and not a pop-up, so the slider's index is
  // checked.
  EXPECT_EQ(UiController::Instance()->GetPanel<MenuSlider>()->CurrentIndex, MenuSlider::kLeague);

  OpenSettings();
  analytics->Clear();
  Tap(Centre(In("Menu_SettingOptionPanel", "rulesButton")));
  h.RunSeconds(0.4);
  EXPECT_TRUE(Find("Menu_RulePage")->ActiveInHierarchy());
  // The rules close together with every other open pop-up.
  Tap(Centre(In("Menu_RulePage", "closePanel")));
  EXPECT_FALSE(Find("Menu_RulePage")->ActiveInHierarchy());
  EXPECT_FALSE(Find("Menu_SettingOptionPanel")->ActiveInHierarchy());
  // Closing the rules closed the settings as well, so the way in starts again from the home
  // screen.
  OpenSettings();
  Tap(Centre(In("Menu_SettingOptionPanel", "creatorButton")));
  h.RunSeconds(0.4);
  EXPECT_TRUE(Find("Menu_CreatorPage")->ActiveInHierarchy());
  Tap(Centre(In("Menu_CreatorPage", "CloseButton")));
  EXPECT_FALSE(Find("Menu_CreatorPage")->ActiveInHierarchy());
  // Four events from two visits: the rules tap, then the hamburger and the settings panel from the
  // second OpenSettings, then the credits tap. The taps that close pages add none.
  EXPECT_EQ(Navigation(),
            (std::vector<std::string>{
                "Navigation:SettingsPanel:ClickOnGameRulesButton", "Navigation:MainMenu:ClickOnHamburgerButton",
                "Navigation:SettingsPanel:EnterToPanel", "Navigation:SettingsPanel:ClickOnDevelopersButton"}));
}

// The credits name the people; the licence list is one tap further and closes back onto the credits, which then
// close together with the settings page as before.
TEST_F(InfoPagesTest, TheCreditsOpenTheLicenceListAndItGoesBackToThem) {
  OpenAs(false);
  OpenSettings();
  Tap(Centre(In("Menu_SettingOptionPanel", "creatorButton")));
  h.RunSeconds(0.4);
  ASSERT_TRUE(Find("Menu_CreatorPage")->ActiveInHierarchy());
  EXPECT_FALSE(Find("Menu_LicencePage")->ActiveInHierarchy());
  // No licence name on the people's page.
  for (auto* text : Find("Menu_CreatorPage")->GetComponentsInChildren<engine::Text>(true))
    EXPECT_EQ(text->GetText().find("MIT"), std::string::npos) << text->GetText();

  // Both ways of closing are tried in turn. The second round starts from the credits, so it also
  // depends on the first having left them open.
  for (const char* close : {"closePanel", "CloseButton"}) {
    SCOPED_TRACE(close);
    Tap(Centre(In("Menu_CreatorPage", "licencesButton")));
    h.RunSeconds(0.4);
    ASSERT_TRUE(Find("Menu_LicencePage")->ActiveInHierarchy());
    // One text that names SQLite is enough; the rest of the list may change freely.
    bool listed = false;
    for (auto* text : Find("Menu_LicencePage")->GetComponentsInChildren<engine::Text>(true))
      listed = listed || text->GetText().find("SQLite") != std::string::npos;
    EXPECT_TRUE(listed);
    Tap(Centre(In("Menu_LicencePage", close)));
    h.RunSeconds(0.4);
    EXPECT_FALSE(Find("Menu_LicencePage")->ActiveInHierarchy());
    EXPECT_TRUE(Find("Menu_CreatorPage")->ActiveInHierarchy());
    EXPECT_TRUE(Find("Menu_SettingOptionPanel")->ActiveInHierarchy());
  }
  // From the credits the same control closes the settings too, whereas on the licence list it went
  // back one step.
  Tap(Centre(In("Menu_CreatorPage", "closePanel")));
  EXPECT_FALSE(Find("Menu_CreatorPage")->ActiveInHierarchy());
  EXPECT_FALSE(Find("Menu_SettingOptionPanel")->ActiveInHierarchy());
}

// A long text shows that it goes on: the bar and the arrow at the top; dragged to its end, the arrow goes and the
// thumb reaches the bar's bottom; a short text shows neither.
TEST_F(InfoPagesTest, LongTextsShowAScrollCueUntilTheirEnd) {
  OpenAs(false);
  OpenSettings();
  Tap(Centre(In("Menu_SettingOptionPanel", "rulesButton")));
  h.RunSeconds(0.4);
  auto* cue = In("Menu_RulePage", "Scroll")->GetComponent<menu::ScrollCue>();
  ASSERT_NE(cue, nullptr);
  // Asserted first: the checks on the bar, the arrow and the thumb only mean something when the
  // text is longer than its window.
  ASSERT_TRUE(cue->Scrolls());
  engine::Node* bar = In("Menu_RulePage", "ScrollBar");
  engine::Node* below = In("Menu_RulePage", "MoreBelow");
  EXPECT_TRUE(bar->ActiveInHierarchy());
  EXPECT_TRUE(below->ActiveInHierarchy());
  const auto* track = bar->GetComponent<engine::RectTransform>();
  const auto* thumb = In("Menu_RulePage", "Thumb")->GetComponent<engine::RectTransform>();
  // Both tops meet while the text is at its start, and the thumb is shorter than its track because
  // only part of the text is in view.
  EXPECT_NEAR(thumb->WorldRect().yMax(), track->WorldRect().yMax(), 1);
  EXPECT_LT(thumb->WorldRect().height, track->WorldRect().height);

  // The player drags the text up, a long way, and lets it settle.
  const engine::Vec2 from = Centre(In("Menu_RulePage", "Scroll"));
  // The drag is repeated from the same point so that the end is reached whatever the length; once
  // there, a further drag has to settle back at the end.
  for (int i = 0; i < 4; ++i) {
    Drag(from, {0, 60}, 12);
    h.RunSeconds(1);
  }
  EXPECT_NEAR(cue->Progress(), 1, 0.01);
  EXPECT_FALSE(below->ActiveInHierarchy());
  // At the end only the arrow goes; the bar stays for as long as the text can scroll.
  EXPECT_TRUE(bar->ActiveInHierarchy());
  EXPECT_NEAR(thumb->WorldRect().yMin(), track->WorldRect().yMin(), 1);

  Tap(Centre(In("Menu_RulePage", "closePanel")));
  TapNode("profileButton");
  h.RunSeconds(0.4);
  // The news is opened through the controller, since this part is about its short text and not
  // about the way there.
  UiController::Instance()->OpenView<Menu_News>();
  h.RunSeconds(0.4);
  EXPECT_FALSE(In("Menu_News", "Scroll")->GetComponent<menu::ScrollCue>()->Scrolls());
  EXPECT_FALSE(In("Menu_News", "ScrollBar")->ActiveInHierarchy());
  EXPECT_FALSE(In("Menu_News", "MoreBelow")->ActiveInHierarchy());
}

// The profile lies open below the news and must survive the close, unlike the settings below the
// rules.
TEST_F(InfoPagesTest, TheNewsPageClosesOnlyItself) {
  OpenAs(false);
  TapNode("profileButton");
  h.RunSeconds(0.4);
  UiController::Instance()->OpenView<Menu_News>();
  h.RunSeconds(0.4);
  Tap(Centre(In("Menu_News", "returnButton")));
  EXPECT_FALSE(Find("Menu_News")->ActiveInHierarchy());
  EXPECT_TRUE(Find("Menu_ProfilePanel")->ActiveInHierarchy());
}

}  // namespace
}  // namespace Tarkamon

namespace Tarkamon {
namespace {

TEST_F(InfoPagesTest, SupportOpensTheFaqPageInTheBrowser) {
  testing_support::TempDir dir;
  const auto opened = dir.Path() / "opened.txt";
  const auto opener = dir.Path() / "opener.sh";
  {
    // Stands in for the browser: the script writes its first argument to a file. It uses printf
    // because echo would add a line break and spoil the exact comparison. The inner block closes
    // the stream, so the script is complete before it runs.
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << "'\n";
  }
  // The script is started as a program, so it needs the execute permission.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  engine::device::SetUrlOpenerProgram(opener.string());
  engine::config::Set("faq_url", "http://127.0.0.1:9/faq");
  OpenAs(false);
  OpenSettings();
  analytics->Clear();
  Tap(Centre(In("Menu_SettingOptionPanel", "callSupportButton")));
  EXPECT_EQ(Navigation(), std::vector<std::string>{"Navigation:SettingsPanel:ClickOnContactSupportButton"});
  // The opener is a separate process, which the virtual clock does not drive, so this waits in
  // real time for at most 100 x 20 ms, or 2 s.
  for (int i = 0; i < 100 && !std::filesystem::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The shell creates the file before printf writes to it, so it can exist and still be empty; the
  // pause gives the write time to finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(opened);
  std::string url((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(url, "http://127.0.0.1:9/faq");
  // Both settings outlive the test, and the script disappears with its directory, so they are put
  // back here.
  engine::device::SetUrlOpenerProgram("");
  engine::config::Reset();
}

}  // namespace
}  // namespace Tarkamon
