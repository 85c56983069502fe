// The questions a player met: no question opened twice over many matches, the least recently met dealt first when
// the bank runs short, twenty matches' worth kept per player, and the history kept across a reopened database.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "engine/store/paths.hpp"
#include "match_fixture.hpp"

namespace tarkamon::server::testing {
namespace {

class QuestionHistoryTest : public MatchTest {
 protected:
  // Plays one match against the bot to its end: on each of the human's turns every attack opens a tile and answers
  // it (rightly, to reach further); the bot's turns pass by time. Returns the ids of the questions the human opened.
  std::vector<std::int64_t> PlayBotMatch(const std::string& human) {
    SetWallet(human, 100000);
    Send(human, "find_match");
    // The bot fills the seat once the wait has passed; wait for the pairing itself, not for a clock reading that
    // the earlier matches' steps may have left a hair short of it.
    Advance(settings.BotWaitSeconds);
    for (int step = 0; step < 20 && !Service().MatchOf(human); ++step) {
      Tick();
      if (!Service().MatchOf(human)) Advance(0.25);
    }
    SkipTo(human, "matched_player");
    Send(human, "ready");
    SkipTo(human, "game_started");
    std::vector<std::int64_t> opened;
    while (auto* m = Service().MatchOf(human)) {
      if (m->State() != match::Phase::Running) break;
      auto s = m->Snapshot();
      if (s.CurrentTurn == human && s.TurnActionsLeft > 0 && m->OpenTile() < 0) {
        auto tile = Target(human);
        if (tile < 0) break;
        opened.push_back(QuestionOn(human, tile));
        Send(human, "open_question", Json{{"id", tile}});
        Advance(settings.ActionIntervalSeconds + 0.05);
        Send(human, "answer_question", Json{{"id", tile}, {"selected_option", m->CorrectOption(tile)}});
        Advance(settings.ActionIntervalSeconds + 0.05);
      } else {
        Advance(1);
        Tick();
      }
    }
    EXPECT_EQ(Service().MatchOf(human), nullptr) << "the match ended and was settled";
    Clear();
    return opened;
  }

  std::int64_t HistoryRows(const std::string& user) {
    auto lock = db.Lock();
    auto q = db.Prepare("SELECT COUNT(*) FROM question_history WHERE user_id = ?1");
    q.Bind(1, user);
    q.Step();
    return q.Int(0);
  }

  // Rows as a finished match leaves them, without playing it.
  void Remember(const std::string& user, std::uint64_t matchId, std::vector<std::int64_t> met) {
    match::PlayerResult r;
    r.UserId = user;
    r.Met = std::move(met);
    store.RecordResult(matchId, {r});
  }
};

TEST_F(QuestionHistoryTest, TwelveMatchesAgainstTheBotNeverOpenAQuestionTwice) {
  bank = questions::QuestionBank::Load(engine::paths::AssetsDirectory() / "questions" / "questions.json");
  ASSERT_GE(bank.Size(), 271u);
  settings.MatchSeconds = 90;
  settings.TurnSeconds = 10;
  settings.BotTakeoverSeconds = 1000;  // nobody moves the bot: its turns pass by time
  auto human = NewPlayer("device-history");
  std::set<std::int64_t> seen;
  std::size_t opens = 0;
  for (int match = 1; match <= 12; ++match) {
    for (auto id : PlayBotMatch(human)) {
      ++opens;
      EXPECT_TRUE(seen.insert(id).second) << "question " << id << " opened again in match " << match;
    }
  }
  // Enough opens that dealing at random would all but surely have repeated one.
  EXPECT_GE(opens, 80u);
  EXPECT_EQ(StatsOf(human).GameCount, 12);
}

// Each case: the history of each of the two players as (first question, last question, questions per match); match
// ids count up from `firstMatch`. The board must hold the questions met longest ago (never met counts as oldest):
// when it holds one met in some match, it holds every question met before it.
struct ShortCase {
  const char* name;
  std::vector<std::array<int, 4>> histories;  // first, last, per match, first match id
};

TEST_F(QuestionHistoryTest, WhenTheBankRunsShortTheQuestionsMetLongestAgoAreDealtFirst) {
  const std::vector<ShortCase> cases{
      {"one player met the whole bank", {{1, 120, 6, 1}}},
      {"one player met half of it: only fresh questions", {{1, 60, 3, 1}}},
      {"two players' histories together leave 40 fresh", {{1, 40, 2, 1}, {41, 80, 2, 21}}},
  };
  int device = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::int64_t, std::uint64_t> lastMet;  // question -> match, for both players
    std::vector<std::string> users;
    for (const auto& [first, last, perMatch, firstMatch] : c.histories) {
      auto user = NewPlayer("device-short-" + std::to_string(device++));
      users.push_back(user);
      for (int q = first; q <= last; q += perMatch) {
        auto matchId = static_cast<std::uint64_t>(firstMatch + (q - first) / perMatch);
        std::vector<std::int64_t> met;
        for (int k = q; k < q + perMatch && k <= last; ++k) {
          met.push_back(k);
          lastMet[k] = matchId;
        }
        Remember(user, matchId, met);
      }
      SetWallet(user, 1000);
      Send(user, "find_match");
    }
    if (users.size() == 1) {
      Advance(settings.BotWaitSeconds);
      Tick();
    }
    auto tiles = State(users.front()).Tiles;
    std::uint64_t newest = 0;
    std::set<std::int64_t> board;
    for (const auto& tile : tiles) {
      board.insert(tile.Question->Id);
      newest = std::max(newest, lastMet.count(tile.Question->Id) ? lastMet[tile.Question->Id] : 0);
    }
    EXPECT_EQ(board.size(), tiles.size()) << "no question twice on the board";
    for (std::int64_t q = 1; q <= static_cast<std::int64_t>(bank.Size()); ++q) {
      std::uint64_t met = lastMet.count(q) ? lastMet[q] : 0;
      if (met < newest) {
        EXPECT_TRUE(board.count(q)) << "question " << q << " (met in match " << met << ") was passed over";
      }
    }
    if (lastMet.size() + tiles.size() <= bank.Size()) {
      EXPECT_EQ(newest, 0u) << "only questions neither player met";
    }
    Service().CutShort();
    Clear();
  }
}

TEST_F(QuestionHistoryTest, AfterTwentyMatchesTheOldestMatchIsForgottenInTheSameWrite) {
  auto human = NewPlayer("device-window");
  for (std::uint64_t m = 1; m <= 25; ++m) Remember(human, m, {static_cast<std::int64_t>(m), 100});
  Remember(human, 26, {});  // a match without an opened question leaves nothing
  auto met = store.LoadEntrant(human).Met;
  match::MetQuestions expected{{100, 25}};
  for (std::int64_t q = 6; q <= 25; ++q) expected[q] = static_cast<std::uint64_t>(q);
  EXPECT_EQ(met, expected) << "matches 6 to 25 remain; question 100 was last met in match 25";
  EXPECT_EQ(HistoryRows(human), 40);
}

TEST_F(QuestionHistoryTest, TheHistorySurvivesReopeningTheDatabase) {
  settings.MatchSeconds = 60;
  settings.TurnSeconds = 10;
  settings.BotTakeoverSeconds = 1000;
  auto human = NewPlayer("device-restart");
  auto opened = PlayBotMatch(human);
  ASSERT_FALSE(opened.empty());
  storage::Database reopened(dir.Path() / "server.db");
  PlayerStore players2(reopened, catalogue, env);
  match::MatchStore store2(reopened, catalogue, players2, &clock, &random);
  auto met = store2.LoadEntrant(human).Met;
  std::set<std::int64_t> keys;
  for (const auto& [question, matchId] : met) {
    keys.insert(question);
    EXPECT_GT(matchId, 0u);
  }
  EXPECT_EQ(keys, std::set<std::int64_t>(opened.begin(), opened.end()));
}

}  // namespace
}  // namespace tarkamon::server::testing
