// Journeys of the match record, each a real match against the bot with short rules: the question review opened from
// the end panel against the verdicts the client received; the history kept through a client killed in a match; a
// recording of the match played back headless to the same end panel, with nothing of the network running.
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "result_checks.hpp"
#include "standalone_journey.hpp"
#include "ui/numbers/number_converter.hpp"

namespace standalone_test {
namespace {

// A 40 s match leaves the 150 s waits for the end panel plenty of slack.
const testing_support::ServerProcess::Rules kShortRules{.botWaitSeconds = 1, .matchSeconds = 40, .turnSeconds = 10};

// The output up to the end panel's line: what came after belongs to the next match the autoplayer started.
std::string UpToTheEndPanel(const std::string& output) {
  // The cut falls before the end panel's line, so that line itself is lost and FindEndPanel needs
  // the uncut output. Without an end panel the whole output comes back.
  const auto at = output.find("[Autoplay] end panel of ");
  return at == std::string::npos ? output : output.substr(0, at);
}

// Inside this unnamed namespace the name hides the Verdict of log_lines.hpp, which carries a tile
// where this one carries the answer's text.
struct Verdict {
  bool correct = false;
  std::string answer;
};

// "[server] Answer response is: True,correct answer: X", in order, digits in Latin as the review's lines have them.
std::vector<Verdict> Verdicts(const std::string& output) {
  std::vector<Verdict> verdicts;
  for (const std::string& rest : ValuesAfter(output, "[server] Answer response is: ")) {
    const std::string marker = ",correct answer: ";
    const auto at = rest.find(marker);
    if (at == std::string::npos) continue;
    // "True,correct answer: 12" gives {true, "12"}; a value that does not begin with "True" counts
    // as wrong. The digits are converted so that the text can be compared directly with a card's
    // option.
    verdicts.push_back(
        {rest.rfind("True", 0) == 0, Tarkamon::NumberConverter::ToEnglishNumbers(rest.substr(at + marker.size()))});
  }
  return verdicts;
}

// One question card of the review as the autoplayer logged it: "[Autoplay] review N: heading | option | ...".
struct Card {
  // A card counts as answered until a part says otherwise, because only unanswered questions carry
  // a part about it.
  bool mine = false, answered = true;
  std::string right, chosen;  // empty: none marked
};

// Leaves the bare option text, so that the right and the chosen option can be compared as strings.
// An option may carry several notes, hence the repeated search. strlen counts UTF-8 bytes, the
// same unit find and erase work in.
std::string WithoutNotes(std::string option) {
  for (const char* note : {" (پاسخ درست)", " (پاسخ شما)", " (پاسخ حریف)", " (حذف شد)"})
    for (auto at = option.find(note); at != std::string::npos; at = option.find(note)) option.erase(at, strlen(note));
  return option;
}

std::vector<Card> ReviewCards(const std::string& output) {
  std::vector<Card> cards;
  for (const std::string& rest : ValuesAfter(output, "[Autoplay] review ")) {
    std::vector<std::string> parts;
    // Splits on " | " after skipping the card number: "3: H | ✓ 12 | ✗ 9" gives "H", "✓ 12" and "✗
    // 9". The last part is pushed before the loop breaks, so there is always a parts[0] for the
    // heading.
    for (std::size_t from = rest.find(": ") + 2;;) {
      const auto bar = rest.find(" | ", from);
      parts.push_back(rest.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    Card card;
    card.mine = parts[0].find("، شما") != std::string::npos;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      if (part == "بی‌پاسخ ماند") card.answered = false;
      // Only parts that start with one of the three marks are options; other parts must not be
      // taken for an answer.
      const bool isOption = part.rfind("✓ ", 0) == 0 || part.rfind("✗ ", 0) == 0 || part.rfind("• ", 0) == 0;
      if (!isOption) continue;
      // The marks are several bytes long in UTF-8, so the text is cut after the first space and
      // not at a fixed offset.
      const std::string text = WithoutNotes(part.substr(part.find(' ') + 1));
      if (part.rfind("✓ ", 0) == 0) card.right = text;
      // The notes are looked up in part because text has already lost them. An option with both
      // the ✓ mark and a player's note sets right and chosen to the same text, which is how a
      // correct answer shows on a card.
      if (part.find("(پاسخ شما)") != std::string::npos || part.find("(پاسخ حریف)") != std::string::npos)
        card.chosen = text;
    }
    cards.push_back(std::move(card));
  }
  return cards;
}

// The client's history as a separate reader sees it: every column of every row, newest first, and the database's
// own integrity check.
struct History {
  // Every value is held as text, with SQL NULL as an empty string. The error stays empty when the
  // file opened and both queries could be prepared.
  std::vector<std::vector<std::string>> rows;
  std::string integrity, error;
};

History ReadHistory(const std::filesystem::path& file) {
  History history;
  sqlite3* db = nullptr;
  // Read-only, so a missing file is reported as an error and not created. That lets a caller poll
  // before the client has made its database. SQLite may hand out a handle even when opening fails,
  // so it is closed on that path too.
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    history.error = db ? sqlite3_errmsg(db) : "no memory";
    sqlite3_close(db);
    return history;
  }
  // The client may be writing at this moment; wait up to 5 s for its lock before giving up.
  sqlite3_busy_timeout(db, 5000);
  // Runs one statement and hands each row to the callback. A failed prepare leaves no statement to
  // finalize; otherwise it is finalized here, because sqlite3_close refuses a connection with open
  // statements.
  auto query = [&](const char* sql, auto&& each) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      history.error = sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(s) == SQLITE_ROW) each(s);
    sqlite3_finalize(s);
  };
  // The descending order makes rows[0] the latest match, which the tests rely on, as they do on
  // the column positions that SELECT * gives.
  query("SELECT * FROM matches ORDER BY id DESC", [&](sqlite3_stmt* s) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      // SQLite's pointer is valid only until the next step, so the text is copied into the row.
      // Integers arrive as decimal text and can be compared with std::to_string.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      row.push_back(text ? text : "");
    }
    history.rows.push_back(std::move(row));
  });
  // A healthy database answers with the single row "ok"; problems come as other text, so comparing
  // with "ok" is enough.
  query("PRAGMA integrity_check",
        [&](sqlite3_stmt* s) { history.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0)); });
  sqlite3_close(db);
  return history;
}

// The history's columns: id, started_at, opponent, result, my_score, opponent_score, my_tiles, opponent_tiles,
// recording.
std::string PanelWord(const std::string& result) {
  // Maps the stored result to the panel's wording. An unknown value becomes "?", which equals none
  // of the three texts, so the comparison with a panel fails.
  if (result == "win") return kWinText;
  if (result == "lose") return kLoseText;
  if (result == "draw") return kDrawText;
  return "?";
}

std::vector<std::filesystem::path> Recordings(const std::filesystem::path& dataDir) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // The error_code form yields no entries for a missing directory where the other would throw. The
  // replay test needs this, since a run that records nothing may have no such directory.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir / "recordings", error))
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes front() the first match recorded.
  std::sort(files.begin(), files.end());  // named by their UTC start: oldest first
  return files;
}

template <class Pred>
bool Eventually(Pred pred, std::chrono::seconds deadline = std::chrono::seconds(90)) {
  // The predicate runs before the deadline is looked at, so it is tried at least once. The
  // deadline is checked only between tries, and a slow predicate can overrun it.
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Pairs the review's cards with the verdicts the client received, by position, then compares the
// end panel with the stored row.
TEST_F(StandaloneJourney, TheReviewOpenedFromTheEndPanelMarksTheRightAnswersAsTheBackendsVerdictsSaid) {
  ASSERT_TRUE(StartServer(kShortRules));
  const auto data = outputDir / "player-data";
  Client& client = StartClient("client", data);
  ASSERT_TRUE(Step("the match ends and the end panel shows",
                   WaitFor(client, "[Autoplay] end panel of ", std::chrono::seconds(150))));
  ASSERT_TRUE(Step("the client quits cleanly on SIGTERM", StopClient(client) == 0));
  // The next match's verdicts would upset the pairing, so they are cut off. This relies on the
  // review being logged before the end panel's line.
  const std::string output = UpToTheEndPanel(OutputOf(client));

  ASSERT_TRUE(Step("the review was opened from the end panel and closed",
                   output.find("[Autoplay] open the review (reviewButton)") != std::string::npos &&
                       output.find("[Autoplay] close the review (closeButton)") != std::string::npos));
  const auto cards = ReviewCards(output);
  const auto verdicts = Verdicts(output);
  ASSERT_TRUE(Step("the match had verdicts", !verdicts.empty()));
  // Unanswered questions have no verdict, so they are dropped to make card i belong to verdict i.
  // The pointers stay valid because cards is not changed afterwards.
  std::vector<const Card*> answered;
  for (const Card& card : cards)
    if (card.answered) answered.push_back(&card);
  // Has to be an assertion that stops the test: the loop below indexes answered by the verdict's
  // position.
  ASSERT_TRUE(Step("the review shows one answered question per verdict", answered.size() == verdicts.size(),
                   std::to_string(answered.size()) + " answered questions, " + std::to_string(verdicts.size()) +
                       " verdicts, " + std::to_string(cards.size()) + " questions"));
  int mine = 0;
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const Card& card = *answered[i];
    EXPECT_TRUE(Step("the review marks the verdict's answer right", card.right == verdicts[i].answer,
                     "question " + std::to_string(i + 1) + ": marked '" + card.right + "', the verdict said '" +
                         verdicts[i].answer + "'"));
    // On the bot's questions only the right answer is compared; the chosen one is checked for the
    // player's own.
    if (!card.mine) continue;
    ++mine;
    EXPECT_TRUE(
        Step("the review shows the player's own answer", !card.chosen.empty(), "question " + std::to_string(i + 1)));
    // With 12 marked right and 9 chosen the left side is false, so the verdict must have been
    // wrong too.
    EXPECT_TRUE(Step("the player's answer is right exactly when the verdict said so",
                     (card.chosen == card.right) == verdicts[i].correct, "question " + std::to_string(i + 1)));
  }
  // Without this, a match in which only the bot answered would pass with the two checks above
  // never run.
  EXPECT_TRUE(Step("the player answered questions of their own", mine > 0));

  // The ended match is the history's newest row, as the end panel showed it.
  const auto panel = FindEndPanel(OutputOf(client));
  ASSERT_TRUE(Step("the end panel's line can be read", panel.has_value()));
  const History history = ReadHistory(data / "history.sqlite");
  // Exactly one row: a following match that was cut short by the stop must not have left one.
  ASSERT_TRUE(Step("the history holds the match", history.rows.size() == 1, history.error));
  const auto& row = history.rows[0];
  EXPECT_TRUE(Step("the history's row agrees with the end panel",
                   PanelWord(row[3]) == panel->result && row[4] == std::to_string(panel->myScore) &&
                       row[5] == std::to_string(panel->opponentScore),
                   "row " + row[3] + " " + row[4] + "-" + row[5] + ", panel '" + panel->result + "' " +
                       std::to_string(panel->myScore) + "-" + std::to_string(panel->opponentScore)));
  // row[8] is a file name relative to the recordings directory. If it were empty, the path would
  // name the directory itself and the check would fail.
  EXPECT_TRUE(Step("the row names the match's recording",
                   std::filesystem::is_regular_file(data / "recordings" / row[8]), row[8]));
}

// Compares three readings of the same database: after the first match, after the kill, and after
// the second run. The backend keeps running throughout, so the interrupted match can go on.
TEST_F(StandaloneJourney, AClientKilledInAMatchFindsItsHistoryIntactAfterARestart) {
  ASSERT_TRUE(StartServer(kShortRules));
  const auto data = outputDir / "player-data";
  const auto database = data / "history.sqlite";

  // --- A first match played to its end, then the next one under way when the client is killed.
  Client& first = StartClient("client-first-run", data);
  ASSERT_TRUE(Step("the first match ends", WaitFor(first, "[Autoplay] end panel of ", std::chrono::seconds(150))));
  History before;
  // Polled because the row may appear a little later than the panel's log line. The last reading
  // stays in before, the reference for the later comparisons.
  ASSERT_TRUE(Step("the history holds the first match",
                   Eventually([&] { return (before = ReadHistory(database)).rows.size() == 1; }), before.error));
  // If the first match had 5 verdicts, the sixth in the full output proves that the second match
  // is being played, and not merely searched for.
  const std::size_t verdictsOfTheFirst = Verdicts(UpToTheEndPanel(OutputOf(first))).size();
  ASSERT_TRUE(Step(
      "a second match is under way, past a verdict",
      Eventually([&] { return Verdicts(OutputOf(first)).size() > verdictsOfTheFirst; }, std::chrono::seconds(120))));
  // SIGKILL cannot be caught, so the client gets no chance to close its database or save anything.
  first.process->Signal(SIGKILL);
  // Wait gives -1 for this death by signal, where a clean exit gives 0. It also makes sure the
  // process is gone before the database is read again.
  ASSERT_TRUE(Step("the first run dies of SIGKILL", first.process->Wait() == -1));

  // --- Started again on the same data directory: the running match is taken up and ends.
  const History afterKill = ReadHistory(database);
  // Whole rows are compared, so neither a changed column nor an extra row for the interrupted
  // match goes unnoticed.
  EXPECT_TRUE(Step("the kill left the history as it was", afterKill.rows == before.rows && afterKill.integrity == "ok",
                   afterKill.error + " integrity " + afterKill.integrity));
  Client& again = StartClient("client-second-run", data);
  ASSERT_TRUE(Step("the taken-up match ends", WaitFor(again, "[Autoplay] end panel of ", std::chrono::seconds(150))));
  ASSERT_TRUE(Step("the second run quits cleanly on SIGTERM", StopClient(again) == 0));
  const History after = ReadHistory(database);
  // Two rows, not three: the taken-up match must be stored once although two client runs played
  // it.
  ASSERT_TRUE(Step("the history holds both matches", after.rows.size() == 2 && after.integrity == "ok",
                   std::to_string(after.rows.size()) + " rows, integrity " + after.integrity + " " + after.error));
  EXPECT_TRUE(Step("the first match's row is unchanged", after.rows[1] == before.rows[0]));
  const auto panel = FindEndPanel(OutputOf(again));
  ASSERT_TRUE(Step("the second run's end panel can be read", panel.has_value()));
  EXPECT_TRUE(Step("the newest row is the taken-up match as its end panel showed it",
                   PanelWord(after.rows[0][3]) == panel->result && after.rows[0][4] == std::to_string(panel->myScore) &&
                       after.rows[0][5] == std::to_string(panel->opponentScore)));
}

// Plays a live match, then feeds its recording to a separate client process and compares the two
// logs.
TEST_F(StandaloneJourney, ARecordedRealMatchReplaysHeadlessToTheSameEndPanelWithNoNetwork) {
  ASSERT_TRUE(StartServer(kShortRules));
  const auto data = outputDir / "player-data";
  Client& live = StartClient("client-live", data);
  ASSERT_TRUE(Step("the live match ends", WaitFor(live, "[Autoplay] end panel of ", std::chrono::seconds(150))));
  ASSERT_TRUE(Step("the live client quits cleanly on SIGTERM", StopClient(live) == 0));
  const auto panel = FindEndPanel(OutputOf(live));
  ASSERT_TRUE(Step("the live end panel's line can be read", panel.has_value()));
  const auto recordings = Recordings(data);
  ASSERT_TRUE(Step("the live match was recorded", !recordings.empty()));
  // Stopped before the replay starts, so the replay cannot lean on a running backend.
  EXPECT_TRUE(Step("the backend stops cleanly on SIGTERM", server->Stop() == 0));

  // No backend runs now, and the replay is given no address of one.
  const auto replayData = outputDir / "replay-data";
  // A directory of its own keeps the live run's recordings out of the last check.
  std::filesystem::create_directories(replayData);
  const std::string replayOutput = (outputDir / "client-replay.txt").string();
  // Oldest recording first: it is the match whose end panel was read above, while a later file
  // could belong to the next match.
  testing_support::ClientProcess replay(
      TARKAMON_BINARY,
      {"--headless", "--replay", recordings.front().string(), "--replay-speed", "8", "--data-dir", replayData.string(),
       "--config-dir", (replayData / "config").string()},
      replayOutput);
  ASSERT_TRUE(Step("the replay starts", replay.Spawned()));
  // No signal is sent, so the wait returns only when the replay finishes by itself.
  const int code = replay.Wait();
  const std::string output = testing_support::ReadFile(replayOutput);
  ASSERT_TRUE(Step("the headless replay ends by itself with code 0", code == 0, "code " + std::to_string(code)));
  const auto lines = ValuesAfter(output, "[Replay] End panel: ");
  ASSERT_TRUE(Step("the replay settles on an end panel", lines.size() == 1));
  // The live scores went through Number, which drops thousands separators, so the replay's line is
  // expected to show plain digits.
  const std::string expected = "result '" + panel->result + "', scores " + std::to_string(panel->myScore) + " to " +
                               std::to_string(panel->opponentScore);
  EXPECT_TRUE(Step("the replay's end panel is the live one", lines[0] == expected,
                   "replay: " + lines[0] + "; live: " + expected));
  // The player's own questions open in their panel as they did live (the bot's never open one).
  const int liveQuestions = CountLines(UpToTheEndPanel(OutputOf(live)), "Game_QuestionPanel view opened.");
  const int replayedQuestions = CountLines(output, "Game_QuestionPanel view opened.");
  // Requiring more than zero live questions keeps 0 == 0 from passing. Only the live output is
  // cut, because the replay has no following match to leave out.
  EXPECT_TRUE(Step("the replay opens the player's questions as the live match did",
                   liveQuestions > 0 && replayedQuestions == liveQuestions,
                   "live " + std::to_string(liveQuestions) + ", replay " + std::to_string(replayedQuestions)));
  EXPECT_TRUE(Step("every verdict in the replay finds its question open",
                   output.find("A verdict arrived while no question was ever open") == std::string::npos));
  // Each marker is its own check, so a failure names the one that was found.
  for (const char* network : {"Ping failed", "[Socket]", "[Loading]", "embedded backend"})
    EXPECT_TRUE(Step("nothing of the network runs in a replay", output.find(network) == std::string::npos, network));
  EXPECT_TRUE(Step("a replay records nothing", Recordings(replayData).empty()));
}

}  // namespace
}  // namespace standalone_test
