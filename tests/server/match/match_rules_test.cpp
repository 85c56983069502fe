#include "engine/json/record_io.hpp"
#include "match_fixture.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/messages.hpp"

namespace tarkamon::server::testing {
namespace {

namespace protocol = Tarkamon::protocol;
using Tarkamon::AnswerResult;

Json Id(std::int32_t tile) { return Json{{"id", tile}}; }
Json Answer(std::int32_t tile, const std::string& option) { return Json{{"id", tile}, {"selected_option", option}}; }

class MatchRulesTest : public MatchTest {};

// --- Opening tiles and reach ---------------------------------------------------------------------------------

TEST_F(MatchRulesTest, OpeningATileWithinReachTellsBothAndSpendsAnAttack) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  ASSERT_GE(tile, 0);
  Send(me, "open_question", Id(tile));
  EXPECT_EQ(Expect(me, "opened_tile"), tile);
  EXPECT_EQ(Expect(other, "opened_tile"), tile);
  // No state between opening and answering: every state closes the client's question panel.
  EXPECT_TRUE(Quiet(me));
  EXPECT_EQ(State(me).TurnActionsLeft, 1);
  EXPECT_EQ(State(me).LastOpenedTileID, tile);
}

TEST_F(MatchRulesTest, TilesOutOfReachTheOwnTileAndAbsurdIdsAreIgnored) {
  auto [me, other] = StartedMatch();
  auto s = State(me);
  auto& m = MatchOf(me);
  std::int32_t far = -1, own = -1;
  for (std::size_t t = 0; t < s.Tiles.size(); ++t) {
    auto id = static_cast<std::int32_t>(t);
    if (s.Tiles[t].PlayerId == me)
      own = id;
    else if (!m.Map().Reaches([&](std::int32_t i) { return s.Tiles[i].PlayerId == me; }, id))
      far = id;
  }
  ASSERT_GE(far, 0);
  ASSERT_GE(own, 0);
  for (Json data : {Id(far), Id(own), Id(-1), Id(static_cast<std::int32_t>(s.Tiles.size())), Json{{"id", 2147483647}},
                    Json{{"id", "7"}}, Json{{"id", 1e12}}, Json{{"tile", 1}}, Json(nullptr), Json(5)}) {
    Send(me, "open_question", data);
    EXPECT_TRUE(Quiet(me)) << data.dump();
    EXPECT_TRUE(Quiet(other)) << data.dump();
  }
  EXPECT_EQ(State(me).TurnActionsLeft, 2);
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "out of the attack reach"));
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "owns already"));
}

TEST_F(MatchRulesTest, ReachFollowsTheAttackMultiplierOfTheOwnedTile) {
  // Every tile the server lets a player open lies within AttackRadiusMultiplier tile widths of a tile of theirs
  // that may attack, and every such tile can be opened.
  auto [me, other] = StartedMatch();
  auto s = State(me);
  const auto& map = MatchOf(me).Map();
  std::set<std::int32_t> expected;
  for (std::size_t src = 0; src < s.Tiles.size(); ++src) {
    if (s.Tiles[src].PlayerId != me || !map.Tiles()[src].CanAttackFromThisTile) continue;
    for (std::size_t t = 0; t < s.Tiles.size(); ++t) {
      double d = std::hypot(map.Tiles()[t].X - map.Tiles()[src].X, map.Tiles()[t].Y - map.Tiles()[src].Y);
      if (t != src && s.Tiles[t].PlayerId != me && d <= map.Tiles()[src].AttackRadiusMultiplier * map.TileWidth())
        expected.insert(static_cast<std::int32_t>(t));
    }
  }
  ASSERT_FALSE(expected.empty());
  std::set<std::int32_t> opened;
  for (std::size_t t = 0; t < s.Tiles.size(); ++t) {
    // Each tile is tried with an attack to spare; an opened one is skipped, so nothing changes hands.
    Advance(1);
    Send(me, "open_question", Id(static_cast<std::int32_t>(t)));
    auto& box = out.inbox[me];
    if (!box.empty() && box.front()["type"] == "opened_tile") opened.insert(static_cast<std::int32_t>(t));
    Clear();
    Advance(0.5);
    Send(me, "skip_question", Answer(static_cast<std::int32_t>(t), ""));
    Clear();
    if (State(me).CurrentTurn != me) {
      // The other side lets its turn run out.
      Advance(31);
      Tick();
      Clear();
    }
  }
  EXPECT_EQ(opened, expected);
}

TEST_F(MatchRulesTest, TheStateTextBuiltFromCachedTilesIsTheRecordsTextByteForByte) {
  auto [me, other] = StartedMatch();
  auto& m = MatchOf(me);
  // The writer from cached tiles and the record writer, on the same state.
  auto same = [&] {
    return *m.StateFrame(protocol::kGameState) == *match::messages::State(protocol::kGameState, m.Snapshot());
  };
  EXPECT_TRUE(same());
  for (int attack = 0; attack < 3; ++attack) {
    auto actor = State(me).CurrentTurn;
    auto tile = Target(actor, true, me);
    auto q = QuestionOn(me, tile);
    Send(actor == me ? me : other, "open_question", Id(tile));
    Advance(0.5);
    Send(actor == me ? me : other, "answer_question", Answer(tile, attack == 1 ? WrongOption(q) : RightOption(q)));
    Advance(0.5);
    EXPECT_TRUE(same()) << attack;
  }
  EXPECT_EQ(*m.StateFrame(protocol::kGameStarted), *match::messages::State(protocol::kGameStarted, m.Snapshot()));
  // The frame queue recognises a state by its start.
  EXPECT_TRUE(m.StateFrame(protocol::kGameState)->starts_with(match::messages::kGameStatePrefix));
  EXPECT_FALSE(m.StateFrame(protocol::kGameStarted)->starts_with(match::messages::kGameStatePrefix));
}

// --- Answers -------------------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, ARightAnswerCapturesTheTileAndItsGoldAndScoresByDifficulty) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me, /*wantGold=*/true);
  ASSERT_GE(tile, 0);
  auto before = State(me);
  auto question = before.Tiles[tile].Question->Id;
  auto gold = before.Tiles[tile].Gold;
  Send(me, "open_question", Id(tile));
  Clear();
  Advance(0.5);
  Send(me, "answer_question", Answer(tile, RightOption(question)));

  for (const auto& user : {me, other}) {
    auto verdict = engine::json::FromJson<AnswerResult>(Expect(user, "answer_result"));
    EXPECT_TRUE(verdict.Correct);
    EXPECT_EQ(verdict.CorrectAnswer, RightOption(question));
    if (gold > 0) {
      auto earned = Expect(user, "earn_gold");
      EXPECT_EQ(earned["tile_id"], tile);
      EXPECT_EQ(earned["user_id"], me);
      EXPECT_EQ(earned["value"], gold);
    }
    auto after = ReadState(Expect(user, "game_state"));
    EXPECT_EQ(after.Tiles[tile].PlayerId, me);
    EXPECT_EQ(after.Tiles[tile].Gold, 0);
    EXPECT_NE(after.Tiles[tile].Question->Id, question) << "an answered question leaves its tile";
    EXPECT_EQ((*after.Scores)[me], 10 * DifficultyOf(question));
    EXPECT_EQ((*after.Coins)[me], 50 + gold);
    EXPECT_EQ(after.TurnActionsLeft, 1);
    EXPECT_EQ(after.CurrentTurn, me);
  }
  EXPECT_TRUE(Quiet(me));
}

TEST_F(MatchRulesTest, AWrongAnswerCostsPointsButNeverBelowZero) {
  auto [me, other] = StartedMatch();
  // Wrong first: the score stays at 0.
  auto tile = Target(me);
  auto question = QuestionOn(me, tile);
  Send(me, "open_question", Id(tile));
  Advance(0.5);
  Send(me, "answer_question", Answer(tile, WrongOption(question)));
  auto verdict = engine::json::FromJson<AnswerResult>(SkipTo(other, "answer_result"));
  EXPECT_FALSE(verdict.Correct);
  EXPECT_EQ(verdict.CorrectAnswer, RightOption(question));
  auto state = ReadState(SkipTo(me, "game_state"));
  EXPECT_EQ((*state.Scores)[me], 0);
  EXPECT_EQ(state.Tiles[tile].PlayerId, "");
  // The other player's turn: right, then wrong.
  Clear();
  Advance(31);
  Tick();
  Clear();
  auto t1 = Target(other);
  auto q1 = QuestionOn(other, t1);
  Send(other, "open_question", Id(t1));
  Advance(0.5);
  Send(other, "answer_question", Answer(t1, RightOption(q1)));
  Advance(0.5);
  auto t2 = Target(other);
  auto q2 = QuestionOn(other, t2);
  Send(other, "open_question", Id(t2));
  Advance(0.5);
  Send(other, "answer_question", Answer(t2, WrongOption(q2)));
  int expected = std::max(0, 10 * DifficultyOf(q1) - 5 * DifficultyOf(q2));
  EXPECT_EQ((*State(other).Scores)[other], expected);
}

TEST_F(MatchRulesTest, AnAnswerThatNamesNoOptionOrAnotherTileIsIgnored) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  Send(me, "open_question", Id(tile));
  Clear();
  Advance(0.5);
  for (Json data : {Answer(tile, "not an option"), Answer(tile + 1, RightOption(QuestionOn(me, tile))),
                    Json{{"id", tile}, {"selected_option", 3}}, Json("text")}) {
    Send(me, "answer_question", data);
    EXPECT_TRUE(Quiet(me)) << data.dump();
    EXPECT_TRUE(Quiet(other)) << data.dump();
  }
  EXPECT_EQ(MatchOf(me).OpenTile(), tile);
}

// --- Turns ---------------------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, TheTurnPassesAfterTwoAttacksWithAStateThenTheAnnouncement) {
  auto [me, other] = StartedMatch();
  for (int attack = 0; attack < 2; ++attack) {
    auto tile = Target(me);
    Send(me, "open_question", Id(tile));
    Advance(0.5);
    Send(me, "skip_question", Answer(tile, ""));
    Advance(0.5);
  }
  auto& box = out.inbox[other];
  std::vector<std::string> types;
  for (auto& j : box) types.push_back(j["type"]);
  EXPECT_EQ(types,
            (std::vector<std::string>{"opened_tile", "game_state", "opened_tile", "game_state", "turn_changed"}));
  auto passed = ReadState(box[3]["data"]);
  EXPECT_EQ(passed.CurrentTurn, other);
  EXPECT_EQ(passed.TurnActionsLeft, 2);
  EXPECT_EQ(passed.RoundNumber, 1);
  EXPECT_EQ(box[4]["data"], (Json{{"current_turn", other}}));
  // After the second player's turn the first round is over.
  Clear();
  Advance(30);
  Tick();
  EXPECT_EQ(ReadState(Expect(me, "game_state")).RoundNumber, 2);
  EXPECT_EQ(Expect(me, "turn_changed")["current_turn"], me);
}

TEST_F(MatchRulesTest, TheTurnPassesWhenItsTimeRunsOutEvenWithAQuestionOpen) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  Send(me, "open_question", Id(tile));
  Clear();
  Advance(28);  // one second went by before the first action
  Tick();
  EXPECT_TRUE(Quiet(me));
  EXPECT_EQ(State(me).RemainingRoundTime, 1);
  Advance(1.1);
  Tick();
  EXPECT_EQ(ReadState(Expect(other, "game_state")).CurrentTurn, other);
  Expect(other, "turn_changed");
  // The open question went with the turn.
  Advance(0.5);
  Send(me, "answer_question", Answer(tile, RightOption(QuestionOn(me, tile))));
  EXPECT_EQ(SkipTo(me, "not_your_turn"), nullptr);
}

// --- Refusals ------------------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, EveryRefusalNamesItsCauseAndChangesNothing) {
  settings.StartingCoins = 15;
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  auto coinsOf = [&](const std::string& u) { return (*State(me).Coins)[u]; };

  // Out of turn.
  Send(other, "open_question", Id(Target(other)));
  Expect(other, "not_your_turn");
  EXPECT_TRUE(Quiet(me));

  // Too soon after the last action.
  Send(me, "open_question", Id(tile));
  Clear();
  Send(me, "show_hint", Id(tile));
  Expect(me, "action_rate_limited");

  // Options cannot be removed: not the open tile.
  Advance(0.5);
  Send(me, "remove_option", Id(tile == 0 ? 1 : 0));
  Expect(me, "invalid_option_remove");

  // Not enough in-match gold: removing options costs 20, 15 are held.
  Advance(0.5);
  Send(me, "remove_option", Id(tile));
  Expect(me, "not_enough_coin");
  EXPECT_EQ(coinsOf(me), 15);

  // A hint (10) is affordable; asking again repeats it without a charge.
  Advance(0.5);
  Send(me, "show_hint", Id(tile));
  EXPECT_EQ(Expect(me, "hint"), HintOf(QuestionOn(me, tile)));
  EXPECT_TRUE(Quiet(other));
  EXPECT_EQ(coinsOf(me), 5);
  Advance(0.5);
  Send(me, "show_hint", Id(tile));
  EXPECT_EQ(Expect(me, "hint"), HintOf(QuestionOn(me, tile)));
  EXPECT_EQ(coinsOf(me), 5);

  // No attack left: open a second tile (abandoning the first), then try the first again.
  Advance(0.5);
  std::int32_t candidate = -1;
  {
    auto s = State(me);
    for (std::size_t t = 0; t < s.Tiles.size(); ++t)
      if (static_cast<std::int32_t>(t) != tile && s.Tiles[t].PlayerId != me &&
          MatchOf(me).Map().Reaches([&](std::int32_t i) { return s.Tiles[i].PlayerId == me; },
                                    static_cast<std::int32_t>(t)))
        candidate = static_cast<std::int32_t>(t);
  }
  ASSERT_GE(candidate, 0);
  Send(me, "open_question", Id(candidate));
  Expect(me, "opened_tile");
  Advance(0.5);
  Send(me, "open_question", Id(tile));
  Expect(me, "no_actions_left");
  EXPECT_EQ(MatchOf(me).OpenTile(), candidate);
  EXPECT_EQ(State(me).TurnActionsLeft, 0);
  EXPECT_EQ(State(me).CurrentTurn, me);
}

TEST_F(MatchRulesTest, OptionsAreRemovedOnceAndNeverTheRightOne) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  auto question = QuestionOn(me, tile);
  auto options = State(me).Tiles[tile].Question->Options;
  Send(me, "open_question", Id(tile));
  Clear();
  Advance(0.5);
  Send(me, "remove_option", Id(tile));
  auto removed = Expect(me, "removed_options_result")["removed_indexs"].get<std::vector<int>>();
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_LT(removed[0], removed[1]);
  for (int k : removed) EXPECT_NE(options.at(k), RightOption(question));
  EXPECT_TRUE(Quiet(other));
  EXPECT_EQ((*State(me).Coins)[me], 30);
  Advance(0.5);
  Send(me, "remove_option", Id(tile));
  Expect(me, "invalid_option_remove");
  EXPECT_EQ((*State(me).Coins)[me], 30);
}

TEST_F(MatchRulesTest, StickersGoToTheOpponentForGoldTheTextStickersAreEverybodysAndUnownedOnesAreIgnored) {
  auto [me, other] = StartedMatch();
  // Stickers may be sent in either turn.
  Send(other, "sticker", Json{{"id", "sticker_1"}});
  EXPECT_EQ(Expect(me, "sticker_sent"), (Json{{"id", "sticker_1"}}));
  EXPECT_TRUE(Quiet(other));
  EXPECT_EQ((*State(me).Coins)[other], 45);
  Advance(0.5);
  // The fixed text stickers are every player's.
  Send(other, "sticker", Json{{"id", "text_sticker_8"}});
  EXPECT_EQ(Expect(me, "sticker_sent"), (Json{{"id", "text_sticker_8"}}));
  EXPECT_EQ((*State(me).Coins)[other], 40);
  Advance(0.5);
  for (Json data : {Json{{"id", "sticker_9"}}, Json{{"id", "flag_1"}}, Json{{"id", "no_such"}}, Json{{"id", 3}},
                    Json{{"id", "text_sticker_9"}}, Json{{"id", "text_sticker_0"}}, Json{{"id", "text_sticker_01"}},
                    Json{{"id", "text_sticker_"}}, Json{{"id", "text_sticker_1x"}}}) {
    Send(other, "sticker", data);
    EXPECT_TRUE(Quiet(me)) << data.dump();
    EXPECT_TRUE(Quiet(other)) << data.dump();
  }
  EXPECT_EQ((*State(me).Coins)[other], 40);
}

// --- Who may act ---------------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, NobodyActsInAnotherHumansName) {
  auto [me, other] = StartedMatch();
  auto tile = Target(me);
  // The waiting player tries to move in the name of the player whose turn it is.
  SendAs(other, me, "open_question", Id(tile));
  Expect(other, "not_your_turn");
  EXPECT_TRUE(Quiet(me));
  // A player of another match cannot reach into this one.
  auto x = NewPlayer("device-x"), y = NewPlayer("device-y");
  Send(x, "find_match");
  Send(y, "find_match");
  Clear();
  SendAs(x, me, "open_question", Id(tile));
  Expect(x, "not_your_turn");
  EXPECT_TRUE(Quiet(me));
  EXPECT_EQ(MatchOf(me).OpenTile(), -1);
  EXPECT_TRUE(log->Contains(engine::log::Level::Warning, "in a name that is not the sender's refused"));
}

TEST_F(MatchRulesTest, TheHumansConnectionDrivesItsBotDuringTheBotsTurn) {
  auto [human, bot] = StartedBotMatch();
  if (State(human).CurrentTurn == human) {
    // In the human's turn a bot-named answer is refused.
    auto tile = Target(human);
    Send(human, "open_question", Id(tile));
    Advance(0.5);
    SendAs(human, bot, "answer_question", Answer(tile, RightOption(QuestionOn(human, tile))));
    Expect(human, "opened_tile");
    Expect(human, "not_your_turn");
    Advance(30);
    Tick();
    Clear();
  }
  ASSERT_EQ(State(human).CurrentTurn, bot);
  // The bot driver opens with the human's own id; the tile is one of the bot's reach.
  auto tile = Target(bot, false, human);
  ASSERT_GE(tile, 0);
  auto question = QuestionOn(human, tile);
  auto gold = State(human).Tiles[tile].Gold;
  Send(human, "open_question", Id(tile));
  EXPECT_EQ(Expect(human, "opened_tile"), tile);
  Advance(1);
  SendAs(human, bot, "remove_option", Id(tile));
  EXPECT_EQ(Expect(human, "removed_options_result")["removed_indexs"].size(), 2u);
  Advance(1);
  // The human cannot answer the bot's question in their own name.
  Send(human, "answer_question", Answer(tile, RightOption(question)));
  Expect(human, "not_your_turn");
  SendAs(human, bot, "answer_question", Answer(tile, RightOption(question)));
  EXPECT_TRUE(engine::json::FromJson<AnswerResult>(Expect(human, "answer_result")).Correct);
  auto state = ReadState(SkipTo(human, "game_state"));
  EXPECT_EQ(state.Tiles[tile].PlayerId, bot);
  EXPECT_EQ((*state.Scores)[bot], 10 * DifficultyOf(question));
  EXPECT_EQ((*state.Coins)[bot], 50 - 20 + gold);
  // Hints, skips and stickers are never the bot's.
  SendAs(human, bot, "sticker", Json{{"id", "sticker_1"}});
  Expect(human, "not_your_turn");
}

TEST_F(MatchRulesTest, ABotTurnThatNobodyDrivesIsPlayedByTheServer) {
  auto [human, bot] = StartedBotMatch();
  if (State(human).CurrentTurn == human) {
    Advance(30);
    Tick();
  }
  ASSERT_EQ(State(human).CurrentTurn, bot);
  Clear();
  Advance(settings.BotTakeoverSeconds - 2);
  Tick();
  EXPECT_TRUE(Quiet(human)) << "the client still has time to move its bot";
  Advance(2.5);
  Tick();
  auto first = Expect(human, "opened_tile").get<std::int32_t>();
  EXPECT_TRUE(MatchOf(human).ServerDrivesBot());
  // The client's bot, late, is ignored for this turn.
  SendAs(human, bot, "answer_question", Answer(first, WrongOption(QuestionOn(human, first))));
  EXPECT_TRUE(Quiet(human));
  int answers = 0;
  for (int step = 0; step < 40 && State(human).CurrentTurn == bot; ++step) {
    Advance(0.5);
    Tick();
    while (!out.inbox[human].empty()) {
      auto message = Next(human);
      if (message["type"] == "answer_result") ++answers;
    }
  }
  EXPECT_EQ(answers, 2) << "two attacks, each answered";
  EXPECT_EQ(State(human).CurrentTurn, human) << "the turn passed once both attacks were spent";
  EXPECT_LT(State(human).Coins->at(bot), 50) << "options were removed for gold, as the client's bot does";
  EXPECT_TRUE(log->Contains(engine::log::Level::Info, "the server plays the bot's turn"));
}

TEST_F(MatchRulesTest, ABotTurnTheClientDrivesIsLeftToItWhileItMakesProgress) {
  auto [human, bot] = StartedBotMatch();
  if (State(human).CurrentTurn == human) {
    Advance(30);
    Tick();
  }
  ASSERT_EQ(State(human).CurrentTurn, bot);
  // The client's bot: an attack, its answer a few seconds later, the next attack four seconds after that.
  Advance(1);
  Tick();
  for (int attack = 0; attack < 2; ++attack) {
    Clear();
    auto tile = Target(bot, false, human);
    Send(human, "open_question", Id(tile));
    ASSERT_EQ(Expect(human, "opened_tile"), tile) << attack;
    Advance(settings.BotTakeoverSeconds - 1);
    Tick();
    ASSERT_FALSE(MatchOf(human).ServerDrivesBot()) << attack;
    SendAs(human, bot, "answer_question", Answer(tile, WrongOption(QuestionOn(human, tile))));
    Advance(settings.BotTakeoverSeconds - 2);
    Tick();
    ASSERT_FALSE(MatchOf(human).ServerDrivesBot()) << attack;
  }
  EXPECT_EQ(State(human).CurrentTurn, human) << "the client's bot spent both attacks";
}

// The human opens a tile for the bot and never answers it, or sends it again and again: the bot's turn is still
// played, its open tile answered.
class BotHeldUpTest : public MatchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BotHeldUpTest, NothingTheHumanSendsInTheBotsTurnKeepsTheBotFromPlayingIt) {
  const bool repeat = GetParam();
  {
    auto [human, bot] = StartedBotMatch();
    if (State(human).CurrentTurn == human) {
      Advance(30);
      Tick();
    }
    ASSERT_EQ(State(human).CurrentTurn, bot);
    Clear();
    auto tile = Target(bot, false, human);
    Send(human, "open_question", Id(tile));
    ASSERT_EQ(Expect(human, "opened_tile"), tile);
    int answers = 0;
    for (int step = 0; step < 60 && State(human).CurrentTurn == bot; ++step) {
      Advance(0.5);
      if (repeat && !MatchOf(human).ServerDrivesBot()) Send(human, "open_question", Id(tile));
      Tick();
      while (!out.inbox[human].empty())
        if (Next(human)["type"] == "answer_result") ++answers;
    }
    EXPECT_EQ(answers, 2) << "repeat " << repeat << ": the open tile answered, then the second attack";
    EXPECT_EQ(State(human).CurrentTurn, human) << repeat;
  }
}

INSTANTIATE_TEST_SUITE_P(OpenedOnceOrAgainAndAgain, BotHeldUpTest, ::testing::Bool());

class ShortTurnBotTest : public MatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortTurnBotTest, TheServersBotPlaysItsWholeTurnWithinTheTurn) {
  const int turnSeconds = GetParam();
  settings.TurnSeconds = turnSeconds;
  auto [human, bot] = StartedBotMatch();
  // Watched from its start: a bot turn that follows a human turn (the human lets theirs run out).
  auto runUntil = [&](const std::string& side) {
    for (int step = 0; step < 400 && State(human).CurrentTurn != side; ++step) {
      Advance(0.05);
      Tick();
    }
  };
  runUntil(human);
  runUntil(bot);
  ASSERT_EQ(State(human).CurrentTurn, bot);
  Clear();
  int answers = 0;
  for (double waited = 0; waited < turnSeconds - 0.05 && State(human).CurrentTurn == bot; waited += 0.05) {
    Advance(0.05);
    Tick();
    while (!out.inbox[human].empty())
      if (Next(human)["type"] == "answer_result") ++answers;
  }
  EXPECT_EQ(answers, 2) << turnSeconds << " s turns: both attacks played before the time was up";
}

INSTANTIATE_TEST_SUITE_P(TurnSeconds, ShortTurnBotTest, ::testing::Values(6, 3, 1));

}  // namespace
}  // namespace tarkamon::server::testing
