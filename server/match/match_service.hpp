// Matchmaking and every running match, on one strand: the live service calls everything here from its match
// thread, except ActiveGame, which any thread may call.
//
// Matchmaking: "find_match" loads the player (entry needs EntryGold in the wallet) and queues them; two waiting
// players are paired at once; a player still alone after BotWaitSeconds meets a server bot ("bot_" + number, a
// Persian name, a score near the player's, an appearance from the catalogue). The entry fee is charged when the
// pair is made (all or none); a player short of gold is dropped with a "status", the other waits on. "status" texts
// tell the searcher what happens; "cancel_search" and a lost connection withdraw the search. "find_match" from a
// player whose match still runs answers "matched_player" for that match with is_reconnect set. "sync_state" is
// answered with the state, or, shortly after the player's match ended, with its end messages once more.
//
// Every match is recorded with its fee in the transaction that charges it, its state is kept at each turn boundary,
// and its record goes with the transaction that writes its result or refunds the fee (see MatchStore), so a crash
// never loses a fee: Restore() resumes or refunds what a previous run left.
//
// At the end the results (stats, score, in-match gold to the wallet, the winner's chest) are written in one
// transaction off the strand; then each human gets "winner_reward" or "loser_reward" and both "game_ended". If the
// write fails, no reward message is sent (nothing was granted) and "game_ended" still ends the match.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/time/clock.hpp"
#include "protocol/wire/game_message.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/maps/game_map.hpp"
#include "server/match/deferred.hpp"
#include "server/match/match.hpp"
#include "server/match/match_settings.hpp"
#include "server/match/match_store.hpp"
#include "server/match/outbox.hpp"
#include "server/questions/question_bank.hpp"

namespace tarkamon::server::match {

struct MatchServiceParts {
  Outbox& Out;
  Deferred& Blocking;  // runs the store's calls
  MatchStore& Store;
  const engine::ClockSource& Clock;
  RandomSource& Random;
  const questions::QuestionBank& Bank;
  const maps::MapSet& Maps;
  const Catalogue& Items;
};

class MatchService {
 public:
  // Raises std::invalid_argument when the bank cannot fill the largest map or no map is given.
  MatchService(MatchServiceParts parts, MatchSettings settings);
  ~MatchService();
  MatchService(const MatchService&) = delete;
  MatchService& operator=(const MatchService&) = delete;

  // --- on the strand ---
  void Connected(const std::string& userId);
  void Disconnected(const std::string& userId);
  // A message of the connection of `userId` (ping is the socket's own business and never comes here).
  void Handle(const std::string& userId, const Tarkamon::GameMessage& message);
  void Tick();
  // The server stops: every match not yet ended is dropped and its players get their entry fee back (through the
  // store, off the strand). Returns how many matches were cut short.
  std::size_t CutShort();
  // At start-up, the matches a previous run left unfinished: each one that can resume waits for its players (see
  // Match::Resume; "/game/active" tells them at once); the others, and those whose players never come back, have
  // their entry fees refunded. Returns how many wait to resume.
  std::size_t Restore(const std::vector<StoredMatch>& stored);

  // For tests and diagnostics.
  Match* MatchOf(const std::string& userId);
  std::size_t Matches() const { return matches.size(); }
  std::size_t Waiting() const { return queue.size(); }
  const MatchSettings& Settings() const { return settings; }

  // --- any thread ---
  // What GET "/game/active" answers: the opponent of the player's match with IsReconnect set, while one runs.
  Tarkamon::IsActiveGameResponse ActiveGame(const std::string& userId) const;

 private:
  struct Searcher {
    Entrant Player;
    double Since = 0;
  };

  void FindMatch(const std::string& userId);
  void CancelSearch(const std::string& userId);
  void TryPair();
  void Pair(Searcher a, Searcher b);
  void PairWithBot(Searcher s);
  void CreateMatch(std::uint64_t id, Searcher a, std::optional<Searcher> b);
  void Adopt(std::unique_ptr<Match> m, bool announce);
  void Checkpoint(Match& m);
  void Refund(std::uint64_t matchId);
  void Abandoned(Match& m);
  Side MakeBot(const Entrant& against);
  Side HumanSide(const Entrant& e) const;
  void Status(const std::string& userId, std::string_view text);
  void Finished(Match& m);
  void RememberEnd(const Match& m, const std::vector<std::pair<std::string, Tarkamon::EndGameReward>>& rewards);
  void Forget(std::uint64_t matchId);
  bool Searching(const std::string& userId) const;
  std::string RandomItem(std::string_view category);

  MatchServiceParts parts;
  MatchSettings settings;
  MatchContext context;

  std::set<std::string> loading;  // "find_match" received, the player being read
  std::set<std::string> pairing;  // the entry fee being charged
  std::deque<Searcher> queue;
  std::map<std::uint64_t, std::unique_ptr<Match>> matches;
  std::vector<std::unique_ptr<Match>> retired;             // ended and forgotten, freed at the end of the current call
  std::unordered_map<std::string, std::uint64_t> matchOf;  // user and bot ids
  // The end messages of each human's last match, sent again to a "sync_state" that comes after the match is gone
  // (a link cut at the end loses them); kept until the player searches again or kEndKeptSeconds pass.
  struct EndMessages {
    std::vector<Frame> Frames;
    double Since = 0;
  };
  static constexpr double kEndKeptSeconds = 120;
  std::unordered_map<std::string, EndMessages> lastEnd;
  std::uint64_t nextBot = 1;

  mutable std::mutex activeMutex;
  std::unordered_map<std::string, Tarkamon::MatchedPlayer> active;  // user id -> opponent card
};

}  // namespace tarkamon::server::match
