// What the match side reads from and writes to the player database: the profile of a player entering matchmaking
// (with the questions they met lately), the entry fee, and the result of a match (stats, score, in-match gold, the
// winner's chest, the questions each player opened, their oldest matches' questions forgotten) in one transaction.
//
// A running match lives in the database too, from the transaction that charges its entry fee to the one that
// writes its result (or gives the fee back): its players, the fee, and its state at the last turn boundary. A
// backend that restarts finds there every match it left unfinished.
// Each call takes the database lock for its whole run; calls block, so the live service runs them off the match
// strand (see deferred.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/wire/matched_player.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/match/met_questions.hpp"
#include "server/player/player_store.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server::match {

// A player as matchmaking needs them.
struct Entrant {
  std::string UserId;
  Tarkamon::MatchedPlayer Card;                 // how the opponent sees this player (IsReconnect false, IsBot false)
  std::int32_t Gold = 0;                        // wallet
  std::int32_t Score = 0;                       // overall score (cups)
  std::set<std::string, std::less<>> Stickers;  // owned sticker ids
  MetQuestions Met;                             // the questions opened in their last kRememberedMatches matches
};

enum class Outcome { Win, Loss, Draw };

struct ChestPlan {
  std::string Rarity;      // "base", "good" or "rare"
  std::int32_t Gold = 0;   // gold inside the chest
  std::uint32_t Pick = 0;  // chooses the item among the candidates of the rarity
};

struct PlayerResult {
  std::string UserId;
  Outcome Result = Outcome::Loss;
  std::int32_t CupsWon = 0;   // added to the score on a win
  std::int32_t CupsLost = 0;  // taken from the score on a loss, never below 0
  std::int32_t Xp = 0;
  std::int32_t Coins = 0;  // in-match gold, credited to the wallet
  std::optional<ChestPlan> Chest;
  std::vector<std::int64_t> Met;  // bank ids of the questions the player opened in the match
};

// What was written for one player.
struct StoredResult {
  std::string UserId;
  std::int32_t Cups = 0;  // cups actually won, or actually lost
  std::int32_t Xp = 0;
  std::string ChestRarity;  // empty: no chest
  std::string ChestProduct;
};

// A match left unfinished in the database.
struct StoredMatch {
  std::uint64_t Id = 0;
  std::int32_t Fee = 0;
  std::vector<std::string> Players;  // the humans who paid
  std::string State;                 // the last checkpoint; empty when none was written
};

class MatchStore {
 public:
  // clock and random as in Environment (null: the process clock, libsodium).
  MatchStore(storage::Database& db, const Catalogue& catalogue, PlayerStore& players, const engine::ClockSource* clock,
             RandomSource* random);

  // Raises ApiFailure (404) for an unknown account.
  Entrant LoadEntrant(const std::string& userId);
  struct Charge {
    std::vector<std::string> Short;  // players whose balance was short: nothing was charged then
    std::uint64_t MatchId = 0;       // the match recorded with the fee, when everyone paid
  };
  // Charges every player `amount` gold, all or none, and records the new match with its players and fee in the
  // same transaction, under an id never handed out before (not even one whose match is settled).
  Charge ChargeEntry(const std::vector<std::string>& userIds, std::int32_t amount);
  // The match's state at a turn boundary, replacing the one before.
  void SaveState(std::uint64_t matchId, const std::string& state);
  // The state of a match that ended but whose result could not be written: a restart gives its fees back instead
  // of resuming it. Written by SaveState (a small update, which may still fit where the result did not).
  static constexpr const char* kEndedUnwritten = "ended, result not written";
  // Gives the entry fee of a match back to its players and forgets the match, in one transaction; nothing when the
  // match is not recorded (settled already).
  void RefundMatch(std::uint64_t matchId);
  // Every match left unfinished, oldest first.
  std::vector<StoredMatch> Unfinished();
  // Writes the results of the human players of one match and forgets the match, in one transaction. Each player's
  // opened questions are remembered under the match's id; only their last kRememberedMatches matches are kept.
  std::vector<StoredResult> RecordResult(std::uint64_t matchId, const std::vector<PlayerResult>& players);

 private:
  // Inside RecordResult's transaction.
  void RememberMet(const std::string& userId, std::uint64_t matchId, const std::vector<std::int64_t>& met);

  storage::Database& db;
  const Catalogue& catalogue;
  PlayerStore& players;
  Environment env;
};

}  // namespace tarkamon::server::match
