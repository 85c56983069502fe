// The match service in-process: a real SQLite database with guest accounts, the shipped catalogue and maps, a
// question bank whose answers the test knows, a clock moved by hand, store calls run inline (their completions held
// back when a test asks), and an outbox that keeps every message per user.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.hpp"
#include "protocol/wire/game_state.hpp"
#include "server/auth/auth_service.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/maps/game_map.hpp"
#include "server/match/deferred.hpp"
#include "server/match/match_service.hpp"
#include "server/match/match_store.hpp"
#include "server/match/test_world.hpp"
#include "server/player/player_store.hpp"
#include "server/questions/question_bank.hpp"
#include "server/storage/database.hpp"
#include "support/temp_dir.hpp"

namespace tarkamon::server::testing {

using Json = nlohmann::ordered_json;

class RecordingOutbox final : public match::Outbox {
 public:
  void Send(const std::string& userId, match::Frame text) override;
  std::map<std::string, std::deque<Json>> inbox;
};

// Runs each store call at once and in order, as the one storage thread does. While held, the completions wait until
// the test releases them, in an order of its choosing (Deferred promises none between two calls).
class HeldDeferred final : public match::Deferred {
 public:
  void Run(std::function<void()> work, std::function<void(std::exception_ptr)> back) override;
  void Hold() { holding = true; }
  std::size_t Held() const { return held.size(); }
  // Runs the completion held at `index` (0: the oldest still held); completions it starts are held too.
  void Release(std::size_t index);
  // Stops holding and runs every held completion, oldest first.
  void ReleaseAll();

 private:
  bool holding = false;
  std::vector<std::pair<std::function<void(std::exception_ptr)>, std::exception_ptr>> held;
};

class MatchTest : public ::testing::Test {
 protected:
  MatchTest();
  ~MatchTest() override;

  // Creates the service with `settings` (tests change them first).
  match::MatchService& Service();
  match::MatchSettings settings;

  std::string NewPlayer(const std::string& deviceId);
  // A message of `user`'s connection in their own name, or in the name `clientId`.
  void Send(const std::string& user, const std::string& type, Json data = nullptr) { SendAs(user, user, type, data); }
  void SendAs(const std::string& user, const std::string& clientId, const std::string& type, Json data = nullptr);
  void Advance(double seconds) { clock.Advance(seconds); }
  void Tick() { Service().Tick(); }

  // The next message for a user; fails the test when there is none.
  Json Next(const std::string& user);
  // The next message, which must be of this type; its data.
  Json Expect(const std::string& user, const std::string& type);
  // The next message of this type, skipping others.
  Json SkipTo(const std::string& user, const std::string& type);
  ::testing::AssertionResult Quiet(const std::string& user);
  void Clear() { out.inbox.clear(); }

  // Two searchers paired, both ready, the start read by both; returns {current, other}.
  std::pair<std::string, std::string> StartedMatch();
  // A searcher paired with a bot after the wait, ready, started; returns {human, bot}.
  std::pair<std::string, std::string> StartedBotMatch();

  Tarkamon::GameState State(const std::string& user);  // the match's state now
  match::Match& MatchOf(const std::string& user);
  // A tile `attacker` may open now (within reach, not theirs), preferring one with gold when `wantGold`; -1: none.
  // The match is found through `via` (default: the attacker; a bot is found through its human).
  std::int32_t Target(const std::string& attacker, bool wantGold = false, const std::string& via = "");
  std::int64_t QuestionOn(const std::string& user, std::int32_t tile);

  std::int64_t Wallet(const std::string& user);
  void SetWallet(const std::string& user, std::int64_t gold);
  Tarkamon::Stats StatsOf(const std::string& user);

  testing_support::TempDir dir;
  TestClock clock;
  TestRandom random;
  std::unique_ptr<engine::log::CaptureSink> log;
  storage::Database db;
  Catalogue catalogue;
  Environment env;
  PlayerStore players;
  FileCodeSink sink;
  AuthService auth;
  questions::QuestionBank bank;
  maps::MapSet maps;
  match::MatchStore store;
  HeldDeferred deferred;
  RecordingOutbox out;

  // The service goes away as in a crash: nothing is refunded or written; the next Service() is a new one, which
  // settles what the database holds (Restore). Returns how many matches the new service resumes.
  std::size_t CrashAndRestart();
  // Rows of the running-match tables: matches, then players.
  std::pair<std::int64_t, std::int64_t> RunningMatchRows();

 private:
  std::unique_ptr<match::MatchService> service;
};

Tarkamon::GameState ReadState(const Json& data);

}  // namespace tarkamon::server::testing
