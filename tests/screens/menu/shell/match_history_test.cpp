// The profile card's recent matches: rows from the data directory's history, newest first, in Persian digits; a row
// whose recording is there opens its review, a row whose recording is gone keeps its summary and says so; another
// player's card has no history of this device to show.
#include "services/history/match_history.hpp"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/store/paths.hpp"
#include "engine/ui/button.hpp"
#include "game/record/recording_format.hpp"
#include "screens/menu/menu_fixture.hpp"
#include "screens/menu/shell/match_history_list.hpp"
#include "screens/menu/shell/menu_profile_panel.hpp"
#include "screens/review/review_list.hpp"
#include "support/temp_dir.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

class MatchHistoryTest : public menu_test::MenuFixture {
 protected:
  // The member dir is constructed before this body runs, so its path is ready, and the override is
  // in place before a test writes a recording or opens the store.
  MatchHistoryTest() { engine::paths::SetDataDirectory(dir.Path()); }
  // Members are destroyed after this body, so the override is gone before the temporary directory
  // is.
  ~MatchHistoryTest() override { engine::paths::ClearOverrides(); }

  // A recording of one opened, answered question, written where the history's rows name it.
  void WriteRecording(const std::string& name) {
    // Opening an output stream does not create missing directories; without this the write would
    // fail silently and the row would count as one without a recording.
    std::filesystem::create_directories(history::RecordingsDirectory());
    std::ofstream out(history::RecordingsDirectory() / name);
    record::RecordingHeader header;
    header.UserId = "player-1";
    header.DisplayName = "Sara";
    header.Opponent.UserID = "bot_7";
    header.Opponent.DisplayName = "Bot";
    header.StartedAt = "2027-01-04T10:00:00Z";
    out << record::HeaderLine(header) << "\n";
  }

  // Every summary carries the same start time, so the order of the rows in a test rests on the
  // order in which they were added.
  record::MatchSummary Summary(const char* opponent, const char* result, int my, int their) {
    record::MatchSummary s;
    s.StartedAt = "2027-01-04T10:00:00Z";
    s.Opponent = opponent;
    s.Result = result;
    s.MyScore = my;
    s.OpponentScore = their;
    s.MyTiles = 7;
    s.OpponentTiles = 3;
    return s;
  }

  // Recordings and history rows have to be written before this call, as it opens the menu and the
  // card in one go.
  void OpenOwnCard() {
    TarkamonClient::SetUser(menu_test::MakeUser(100, 1, 0, "Sara"));
    OpenMenu();
    TapNode("profileButton");
    h.RunSeconds(0.4);
  }

  engine::Node* In(const std::string& parent, const std::string& name) { return menu_test::FindIn(Find(parent), name); }
  // A missing node or label gives a marker text instead of a null access, so the failed comparison
  // names what was not found.
  std::string TextIn(engine::Node* parent, const std::string& name) {
    engine::Node* node = menu_test::FindIn(parent, name);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<missing " + name + ">";
  }

  testing_support::TempDir dir;
};

TEST_F(MatchHistoryTest, TheOwnCardListsTheMatchesNewestFirstAndARowWithItsRecordingOpensItsReview) {
  WriteRecording("match-kept.jsonl");
  {
    history::MatchHistory store(history::DefaultDatabase());
    ASSERT_TRUE(store.Add(Summary("Ali", "win", 120, 80), "match-kept.jsonl"));
    // No file of this name is written, which is all that makes the recording count as gone.
    ASSERT_TRUE(store.Add(Summary("Bot", "lose", 40, 95), "match-trimmed.jsonl"));  // its recording is gone
  }
  OpenOwnCard();
  ASSERT_TRUE(Find("historyButton")->ActiveInHierarchy());
  TapNode("historyButton");
  h.Step();
  auto* list = Get<MatchHistoryList>("MatchHistoryList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->RowCount(), 2u);

  // Row names count from 1 while reviewButtons counts from 0, so Match1 goes with
  // reviewButtons[0]. The row added last comes first.
  engine::Node* newest = In("MatchHistoryList", "Match1");
  engine::Node* older = In("MatchHistoryList", "Match2");
  ASSERT_TRUE(newest && older);
  EXPECT_EQ(TextIn(newest, "Opponent"), "Bot");
  EXPECT_EQ(TextIn(newest, "Result"), "باخت");
  EXPECT_EQ(TextIn(newest, "Scores"), "امتیاز: شما ۴۰، حریف ۹۵");
  EXPECT_EQ(TextIn(newest, "Tiles"), "خانه‌ها: شما ۷، حریف ۳");
  // A row without a review still takes its place in the vector as a null entry, which keeps the
  // indices in step with the rows.
  EXPECT_EQ(list->reviewButtons[0], nullptr) << "the trimmed recording has no review";
  EXPECT_NE(menu_test::FindIn(newest, "NoReview"), nullptr);
  EXPECT_EQ(TextIn(older, "Result"), "برد");
  EXPECT_EQ(TextIn(older, "Scores"), "امتیاز: شما ۱۲۰، حریف ۸۰");
  ASSERT_NE(list->reviewButtons[1], nullptr);
  EXPECT_EQ(menu_test::FindIn(older, "NoReview"), nullptr);

  Tap(Centre(list->reviewButtons[1]->GetNode()));
  h.Step();
  ASSERT_NE(Find("ReviewList"), nullptr) << "the row opens its match's review";
  // Escape closes what lies on top: the review first, then the list.
  engine::Input::QueueKey(engine::Key::Escape);
  h.RunFrames(2);
  EXPECT_EQ(Find("ReviewList"), nullptr);
  EXPECT_NE(Find("MatchHistoryList"), nullptr);
  engine::Input::QueueKey(engine::Key::Escape);
  h.RunFrames(2);
  EXPECT_EQ(Find("MatchHistoryList"), nullptr);
}

TEST_F(MatchHistoryTest, NoMatchesYetSaysSoAndAnotherPlayersCardHasNoHistoryButton) {
  OpenOwnCard();
  TapNode("historyButton");
  h.Step();
  auto* list = Get<MatchHistoryList>("MatchHistoryList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->RowCount(), 0u);
  EXPECT_NE(In("MatchHistoryList", "Empty"), nullptr);
  list->Close();
  h.Step();

  Entry other;
  other.UserId = "player-2";
  other.DisplayName = "Reza";
  other.Score = 10;
  // The entry's id differs from the signed-in player's. The data is handed over by pointer, so it
  // stays a local that lives to the end of the test.
  const PanelData data = Menu_ProfilePanel::PlayerData(other);
  UiController::Instance()->CloseView<Menu_ProfilePanel>();
  h.RunSeconds(0.4);
  UiController::Instance()->OpenView<Menu_ProfilePanel>(&data);
  h.RunSeconds(0.4);
  EXPECT_EQ(TextOf("displayNameText"), "Reza");
  EXPECT_FALSE(Find("historyButton")->ActiveInHierarchy());
}

TEST(MatchHistoryWords, DatesInPersianDigitsAtLocalTimeAndResultsInWords) {
  const char* oldTz = std::getenv("TZ");
  // The value is copied because the setenv calls below may invalidate the pointer from getenv;
  // afterwards oldTz only tells whether the variable was set at all.
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "Asia/Tehran", 1);
  tzset();
  // Tehran is 3 h 30 min ahead of UTC: 22:05 becomes 01:35 on the next day, so the date has to
  // move with the time. The seconds are dropped.
  EXPECT_EQ(HistoryDate("2027-01-04T22:05:29Z"), "۲۰۲۷/۰۱/۰۵ ۰۱:۳۵");
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(HistoryDate("2027-01-04T22:05:29Z"), "۲۰۲۷/۰۱/۰۴ ۲۲:۰۵");
  // Text that is not a complete timestamp comes back as it was, with only its digits turned
  // Persian. Trailing characters and a date without a time count as incomplete too.
  for (const char* odd : {"", "yesterday", "2027-01-04T22:05:29Zjunk", "2027-01-04"})
    EXPECT_EQ(HistoryDate(odd), RTLNumberFormatter::ToPersianDigits(odd)) << odd;
  // The zone is shared by the whole process, so it is put back for the tests that follow. A
  // variable that was unset is removed again, since an empty TZ is not the same as none.
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(HistoryResult("win"), "برد");
  EXPECT_EQ(HistoryResult("lose"), "باخت");
  EXPECT_EQ(HistoryResult("draw"), "مساوی");
  // A match stored without a result is shown as unfinished, not as a blank.
  EXPECT_EQ(HistoryResult(""), "نیمه‌تمام");
}

}  // namespace
}  // namespace Tarkamon
