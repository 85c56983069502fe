#include "screens/match/bot.hpp"

#include <algorithm>
#include <functional>

#include "panel_fixture.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"

namespace Tarkamon::scene::testing_panels {
namespace {

constexpr int kMapTiles = 33;  // map_1

// The start of a match on the whole map_1 ("game_started"), tile owners from `owner(i)`; every question's options
// are "a".."d". With type "game_state" it is the state the server answers before the start, or any later state.
std::string MapState(const std::string& turn, const std::function<std::string(int)>& owner,
                     const std::string& type = "game_started") {
  std::string tiles;
  for (int i = 0; i < kMapTiles; ++i) {
    if (i) tiles += ",";
    tiles += fmt::format(R"({{"id":{0},"question":{{"id":{1},"text":"q{0}","options":["a","b","c","d"],
      "topic":"تاریخ","difficulty_level":1}},"player_id":"{2}","gold":0}})",
                         i, 500 + i, owner(i));
  }
  return fmt::format(R"({{"type":"{2}","data":{{"round_number":1,"max_turn_actions":2,"max_time_per_turn":30,
    "turn_actions_left":2,"current_turn":"{0}","remaining_round_time":30,"remaining_game_time":240,
    "last_opened_tile_id":0,"tiles":[{1}],"scores":{{"me":0,"bot_1":0}},"map_id":"map_1",
    "coins":{{"me":50,"bot_1":50}}}}}})",
                     turn, tiles, type);
}

std::string TurnTo(const std::string& id) { return Message("turn_changed", R"({"current_turn":")" + id + R"("})"); }

class BotTest : public PanelTest {
 protected:
  bool Has(const std::vector<std::string>& sent, const std::string& fragment) {
    for (const auto& s : sent)
      if (s.find(fragment) != std::string::npos) return true;
    return false;
  }
};

TEST_F(BotTest, ATurnChangeTwoSecondsIntoTheBotsTurnStopsItBeforeTheFirstAttack) {
  StartMatch();
  Receive(MapState("bot_1", [](int i) { return i == 0 ? "me" : i == kMapTiles - 1 ? "bot_1" : ""; }));
  const size_t mark = Mark();
  Receive(TurnTo("bot_1"));
  ASSERT_TRUE(Bot::Instance()->TurnRunning());
  h.RunSeconds(2);
  Receive(TurnTo("me"));
  EXPECT_FALSE(Bot::Instance()->TurnRunning());
  h.RunSeconds(10);
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
}

TEST_F(BotTest, WithOneTileInReachBothAttacksTakeItRemoveFirstAndNeverAnswerARemovedOption) {
  StartMatch();
  // The bot holds everything but the last tile, so that tile is all it can reach.
  const int free = kMapTiles - 1;
  Receive(MapState("bot_1", [free](int i) { return i == free ? std::string() : std::string("bot_1"); }));
  ASSERT_EQ(parts.tileManager->GetBotAttackableTiles().size(), 1u);
  Bot::Instance()->Seed(7);
  size_t mark = Mark();
  Receive(TurnTo("bot_1"));
  h.RunSeconds(4.1);
  const std::string open = fmt::format(R"({{"type":"open_question","data":{{"id":{}}},"client_id":"me"}})", free);
  EXPECT_EQ(SentUntilFence(mark), std::vector<std::string>{open});
  mark = Mark();
  h.RunSeconds(1);
  EXPECT_EQ(SentUntilFence(mark), std::vector<std::string>{fmt::format(
                                      R"({{"type":"remove_option","data":{{"id":{}}},"client_id":"bot_1"}})", free)});
  // The server removes two wrong options.
  Receive(Message("removed_options_result", R"({"removed_indexs":[1,2]})"));
  mark = Mark();
  h.RunSeconds(3.05);
  const auto answer = SentUntilFence(mark);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_TRUE(Has(answer, R"("type":"answer_question")"));
  EXPECT_TRUE(Has(answer, fmt::format(R"("id":{})", free)));
  EXPECT_TRUE(Has(answer, R"("selected_option":"a")") || Has(answer, R"("selected_option":"d")")) << answer[0];
  EXPECT_FALSE(Has(answer, R"("selected_option":"b")") || Has(answer, R"("selected_option":"c")"));
  EXPECT_TRUE(Has(answer, R"("client_id":"bot_1")"));
  // Four seconds later the second attack takes the same tile (it was not captured).
  mark = Mark();
  h.RunSeconds(4.1);
  EXPECT_EQ(SentUntilFence(mark), std::vector<std::string>{open});
}

TEST_F(BotTest, ABotAnswersRemovedOptionsNeverOverManyTurns) {
  StartMatch();
  const int free = kMapTiles - 1;
  Receive(MapState("bot_1", [free](int i) { return i == free ? std::string() : std::string("bot_1"); }));
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Bot::Instance()->Seed(seed);
    Receive(TurnTo("bot_1"));
    h.RunSeconds(5.1);
    Receive(Message("removed_options_result", R"({"removed_indexs":[0,3]})"));
    const size_t mark = Mark();
    h.RunSeconds(3);
    const auto sent = SentUntilFence(mark);
    ASSERT_EQ(sent.size(), 1u) << seed;
    EXPECT_TRUE(Has(sent, R"("selected_option":"b")") || Has(sent, R"("selected_option":"c")")) << sent[0];
    Receive(TurnTo("me"));
  }
}

TEST_F(BotTest, NoTileInReachEndsTheAttackWithoutSending) {
  StartMatch();
  Receive(MapState("bot_1", [](int) { return std::string("bot_1"); }));
  const size_t mark = Mark();
  Receive(TurnTo("bot_1"));
  h.RunSeconds(14);
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "No tile within the bot's reach"), 2);
}

TEST_F(BotTest, AgainstAHumanATurnChangeStartsNothing) {
  StartMatch(true, "op", false);
  Receive(MapState("op", [](int i) { return i == 0 ? "me" : i == 1 ? "op" : ""; }));
  const size_t mark = Mark();
  Receive(TurnTo("op"));
  EXPECT_FALSE(Bot::Instance()->TurnRunning());
  h.RunSeconds(6);
  EXPECT_THAT(SentUntilFence(mark), ::testing::IsEmpty());
}

// The bot acts only inside the match: not on the state the server answers before the start, not after the end,
// even when the end comes in the middle of its attack.
TEST_F(BotTest, TheBotSendsNothingBeforeTheStartOrAfterTheEnd) {
  StartMatch();
  const auto owner = [](int i) { return i == 0 ? "me" : i == kMapTiles - 1 ? "bot_1" : ""; };
  Receive(MapState("bot_1", owner, "game_state"));
  size_t mark = Mark();
  Receive(TurnTo("bot_1"));
  h.RunSeconds(10);
  EXPECT_TRUE(SentUntilFence(mark).empty()) << "acted before the start";

  Receive(MapState("bot_1", owner));
  Receive(TurnTo("bot_1"));
  mark = Mark();
  h.RunSeconds(4.1);
  ASSERT_EQ(SentUntilFence(mark).size(), 1u) << "the first attack opens a tile";
  Receive(Message("game_ended", R"({"winners":["me"],"losers":["bot_1"]})"));
  EXPECT_FALSE(Bot::Instance()->TurnRunning());
  mark = Mark();
  h.RunSeconds(12);
  EXPECT_TRUE(SentUntilFence(mark).empty()) << "acted after the end";
}

// The tile is dealt a new question while the bot holds the old one's options: no answer naming an old option.
TEST_F(BotTest, AnOptionOfATileQuestionReplacedMeanwhileIsNotSent) {
  StartMatch();
  const int free = kMapTiles - 1;
  const auto owner = [free](int i) { return i == free ? std::string() : std::string("bot_1"); };
  Receive(MapState("bot_1", owner));
  Bot::Instance()->Seed(3);
  Receive(TurnTo("bot_1"));
  h.RunSeconds(4.1);
  std::string replaced = MapState("bot_1", owner, "game_state");
  for (const char* option : {"a", "b", "c", "d"}) {
    const std::string from = fmt::format(R"("{}")", option);
    for (size_t at = replaced.find(from); at != std::string::npos; at = replaced.find(from, at + 4))
      replaced.replace(at, from.size(), fmt::format(R"("new {}")", option));
  }
  Receive(replaced);
  const size_t mark = Mark();
  h.RunSeconds(4.5);  // the answer is due 3 to 4 s into the attack
  for (const auto& sent : SentUntilFence(mark)) EXPECT_EQ(sent.find("answer_question"), std::string::npos) << sent;
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "is not one of tile"), 1);
}

// The bot's removal refused for its lack of gold is not the player's notice, and its verdict is not warned about;
// the player's own refusal still shows.
TEST_F(BotTest, TheBotsShortageAndVerdictAreNotThePlayers) {
  StartMatch();
  const int free = kMapTiles - 1;
  Receive(MapState("bot_1", [free](int i) { return i == free ? std::string() : std::string("bot_1"); }));
  Receive(TurnTo("bot_1"));
  h.RunSeconds(5.1);  // the attack has asked for the removal in the bot's name
  Receive(Message("not_enough_coin", "null"));
  h.RunSeconds(3.1);
  Receive(Message("answer_result", R"({"correct":false,"correct_answer":"a"})"));
  EXPECT_EQ(std::count(feedback.hoverTexts.begin(), feedback.hoverTexts.end(), "not_enough_gold"), 0);
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "verdict arrived"), 0);

  Receive(TurnTo("me"));
  GameServerAction::ShowHint(free);
  Receive(Message("not_enough_coin", "null"));
  EXPECT_EQ(std::count(feedback.hoverTexts.begin(), feedback.hoverTexts.end(), "not_enough_gold"), 1);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
