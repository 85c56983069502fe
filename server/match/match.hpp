// One running match and its rules, on the match strand (no locks; every call comes from that strand).
//
// Life: WaitingReady (both players were sent "matched_player") -> Running ("game_started" once both humans sent
// "ready", or when the ready time-out passes) -> Ended (time over, every tile owned, or a side without tiles).
//
// A turn: the current player has MaxTurnActions attacks and TurnSeconds. "open_question" on a tile within attack
// reach that is not the player's own spends an attack and opens that tile's question ("opened_tile" to both);
// opening another tile abandons the open one, opening the open one again only repeats "opened_tile".
// "answer_question" settles it: "answer_result" to both, "earn_gold" to both for a capture with gold on the tile,
// then "game_state" (and "turn_changed" when the turn passes). "skip_question" settles it without an answer. The
// turn passes when no attack is left and none is open, or when its time runs out. A question that was answered is
// replaced on its tile by a fresh one (its answer is known to both now).
// Hints, removed options and stickers change only the in-match gold; they send no "game_state", because every state
// closes the client's open question panel. The next state carries the balance.
//
// Who may act: the sender of a message is the connection's user. Its "client_id" must be that user, except that in a
// bot match the human's connection drives the bot: during the bot's turn "open_question" with the human's own id
// opens the tile for the bot, and "answer_question", "remove_option" and "open_question" may name the bot. Anything
// else is refused with "not_your_turn" and logged.
//
// A bot turn that nobody drives: when the client's bot actions make no progress (no tile newly opened, none answered)
// for BotTakeoverSeconds, from the turn's start or the last progress, the match plays the rest of that turn itself,
// as the client's bot would: the tile left open is answered, then up to the turn's attacks four seconds apart, each
// on a random tile within reach, options removed when the bot's gold allows, a random answer among those left a
// moment later. With turns shorter than the game's 30 s all these times shrink in proportion. Bot actions from the
// client are ignored for the rest of such a turn.
//
// Questions: each tile is dealt a question that neither human met in their recent matches (Side::Met) nor opened in
// this match, drawn at random; when none is left, the ones met longest ago. A question counts as met by the player
// who opens its tile: that player's question panel shows it (the other side sees only the fight marker).
//
// Checkpoints: at every turn boundary (the start and each turn change) OnCheckpoint is called; Checkpoint() is the
// match as text (map, sides, scores, in-match gold, tiles with their questions and owners, whose turn, the match
// time left). Resume() rebuilds a match from it: it waits for its players' "ready" again (they rejoin with
// "find_match"), starts once every human is back, or at the ready time-out when one is; when none came back by
// then, OnAbandoned is called instead (the fee goes back). The turn that was running starts again in full, with the
// round it had; the match clock goes on from at most kClockCheckpointSeconds before the cut (OnCheckpoint is also
// called that often during a turn, with the turn's board and the clock of the moment). A "sync_state" from a
// player of a resumed match that waits counts as that player being back: a client still in the match scene asks
// for its state, not for a match. Until it starts, a resumed match's states show its round and time left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/raw.hpp"
#include "engine/time/clock.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/maps/game_map.hpp"
#include "server/match/match_settings.hpp"
#include "server/match/met_questions.hpp"
#include "server/match/outbox.hpp"
#include "server/questions/question_bank.hpp"

namespace tarkamon::server::match {

struct Side {
  std::string UserId;
  bool IsBot = false;
  Tarkamon::MatchedPlayer Card;  // how the other side sees this one
  std::set<std::string, std::less<>> Stickers;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;
  bool Ready = false;
  double LastActionAt = -std::numeric_limits<double>::infinity();
  MetQuestions Met;  // the player's recent matches; the bot has none
};

struct MatchContext {
  Outbox& Out;
  const engine::ClockSource& Clock;
  RandomSource& Random;
  const questions::QuestionBank& Bank;
  const Catalogue& Items;
  const MatchSettings& Settings;
};

enum class Phase { WaitingReady, Running, Ended };

class Match {
 public:
  // `a` stands on the map's first castle, `b` on the second; `firstTurn` (0 or 1) opens the match.
  Match(const MatchContext& context, std::uint64_t id, const maps::GameMap& map, Side a, Side b, int firstTurn);

  std::uint64_t Id() const { return id; }
  Phase State() const { return phase; }
  const maps::GameMap& Map() const { return map; }
  const Side& Player(int side) const { return sides[side]; }
  // 0 or 1, or -1 for a user who is not in this match.
  int SideOf(std::string_view userId) const;
  // The side of the bot, or -1.
  int BotSide() const;

  void Ready(int side);
  void SyncState(int side);
  // A game action from the connection of `sender`'s user.
  void Act(int sender, std::string_view type, const std::string& clientId, const engine::json::Raw& data);
  // Ready time-out, turn time and match time.
  void Tick();

  // Called once when the match ends, after the final "game_state".
  std::function<void(Match&)> OnEnded;
  // Called at each turn boundary, for the checkpoint to be kept.
  std::function<void(Match&)> OnCheckpoint;
  // A resumed match that none of its players came back to before the ready time-out.
  std::function<void(Match&)> OnAbandoned;

  std::string Checkpoint() const;
  // Raises std::runtime_error when the text is not a checkpoint this service can resume (unknown map, a question
  // bank that changed size, ...).
  static std::unique_ptr<Match> Resume(const MatchContext& context, std::uint64_t id, const maps::MapSet& maps,
                                       std::string_view checkpoint);
  bool Resumed() const { return resumed.has_value(); }
  // Whether the server plays the current bot turn.
  bool ServerDrivesBot() const { return botDriven; }
  // Winners and losers, once ended.
  const std::optional<Tarkamon::GameEndModel>& Result() const { return result; }
  // The rewards of the human players (by user id; a player without one gets no reward message), then "game_ended".
  void SendEnd(const std::vector<std::pair<std::string, Tarkamon::EndGameReward>>& rewards);

  Tarkamon::GameState Snapshot() const;
  // The same state as the frame "game_state" or "game_started" carries, built from the tiles' cached texts: the
  // text is the one messages::State(type, Snapshot()) writes, byte for byte, at a fraction of the cost.
  Frame StateFrame(std::string_view type) const;
  // The text of the right option of the question now on `tile` (tests and the load client's checks).
  const std::string& CorrectOption(std::int32_t tile) const;
  std::int32_t OpenTile() const { return openTile; }
  // The bank ids of the questions `side` opened in this match, in the order first opened (none for the bot).
  const std::vector<std::int64_t>& Opened(int side) const { return opened[side]; }

 private:
  struct TileSlot {
    std::size_t Question = 0;             // index in the bank
    std::array<std::int32_t, 4> Order{};  // bank option shown at each position
    Tarkamon::Question Wire;              // as sent
    std::string WireJson;                 // Wire as JSON text
    std::string Owner;
    std::int32_t Gold = 0;
    bool OptionsRemoved = false;
    bool HintShown = false;
  };

  double Now() const { return context.Clock.Now(); }
  void Broadcast(const Frame& frame);
  void SendTo(int side, const Frame& frame);
  void Refuse(int sender, std::string_view type);
  void Start();
  void NextTurn();
  void AfterAttack();
  void End();
  void PlaceQuestion(std::int32_t tile);
  std::size_t DrawQuestion();
  int ResolveActor(int sender, std::string_view type, const std::string& clientId) const;
  bool Owns(int side, std::int32_t tile) const { return tiles[tile].Owner == sides[side].UserId; }
  std::int32_t TileCount(int side) const;
  bool ValidTile(std::int64_t tile) const { return tile >= 0 && static_cast<std::size_t>(tile) < tiles.size(); }

  void Open(int sender, int actor, const engine::json::Raw& data);
  void Answer(int sender, int actor, const engine::json::Raw& data);
  void Skip(int sender, int actor, const engine::json::Raw& data);
  void Hint(int sender, int actor, const engine::json::Raw& data);
  void RemoveOptions(int sender, int actor, const engine::json::Raw& data);
  void Sticker(int sender, const engine::json::Raw& data);
  void OpenTile(int sender, int actor, std::int32_t tile);
  void AnswerTile(int sender, int actor, std::int32_t tile, const std::string& option);
  void SetQuestion(std::int32_t tile, std::size_t question, const std::array<std::int32_t, 4>& order);
  // The question now on `tile` is met by `side` (a human).
  void MarkMet(int side, std::size_t question);
  void BeginTurn();
  void DriveBot();

  struct ResumePoint {
    std::int32_t Current = 0;
    std::int32_t Round = 1;
    double GameLeft = 0;
  };
  std::optional<ResumePoint> resumed;  // set until the resumed match starts
  bool wasResumed = false;
  // The checkpoint of the current turn's start; later checkpoints of the turn renew only its clock, so that a
  // restart replays the cut turn from its board but never gives back the match time already played.
  std::string BuildCheckpoint() const;
  std::string boundaryCheckpoint;
  double lastClockCheckpoint = 0;
  static constexpr double kClockCheckpointSeconds = 5;
  // The bot turn: the open tile and attacks left last seen, when they last changed, whether the server plays it.
  std::pair<std::int32_t, std::int32_t> botSeen{-1, 0};
  double botProgressAt = 0;
  bool botDriven = false;
  enum class BotStep { Open, Remove, Answer, Done } botStep = BotStep::Done;
  double botDue = 0;
  std::vector<std::string> botOptions;

  MatchContext context;
  std::uint64_t id;
  const maps::GameMap& map;
  std::array<Side, 2> sides;
  std::vector<TileSlot> tiles;
  std::vector<bool> onBoard;  // bank questions now on a tile
  std::vector<std::size_t> deck;
  // Per bank question, when the humans last met it: 0 never, a match id, kMetHere in this match. The deck holds the
  // questions of one value (deckTier), the lowest among those off the board when it was filled.
  static constexpr std::uint64_t kMetHere = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> lastMet;
  std::uint64_t deckTier = 0;
  std::array<std::vector<std::int64_t>, 2> opened;
  Phase phase = Phase::WaitingReady;
  int firstTurn = 0;
  int current = 0;
  std::int32_t round = 1;
  std::int32_t actionsLeft = 0;
  std::int32_t openTile = -1;
  std::int32_t lastOpened = -1;
  double readyDeadline = 0;
  double turnDeadline = 0;
  double gameDeadline = 0;
  std::optional<Tarkamon::GameEndModel> result;
  std::array<std::string, 2> quotedIds;  // the user ids as JSON strings
  std::string quotedMap;
};

}  // namespace tarkamon::server::match
