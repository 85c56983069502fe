#include "match_fixture.hpp"

#include <iostream>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "engine/store/paths.hpp"

namespace tarkamon::server::testing {

void RecordingOutbox::Send(const std::string& userId, match::Frame text) {
  inbox[userId].push_back(engine::json::ParseJson(*text));
}

void HeldDeferred::Run(std::function<void()> work, std::function<void(std::exception_ptr)> back) {
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  if (holding)
    held.emplace_back(std::move(back), error);
  else
    back(error);
}

void HeldDeferred::Release(std::size_t index) {
  ASSERT_LT(index, held.size());
  auto [back, error] = std::move(held[index]);
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
  back(error);
}

void HeldDeferred::ReleaseAll() {
  holding = false;
  while (!held.empty()) Release(0);
}

MatchTest::MatchTest()
    : log(std::make_unique<engine::log::CaptureSink>()),
      db(dir.Path() / "server.db"),
      catalogue(Catalogue::Load(engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json")),
      env(&clock, &random, {}),
      players(db, catalogue, env),
      sink(dir.Path() / "codes.txt", env.Now()),
      auth(db, catalogue, env, AuthSettings{}, sink, CodeKey{}),
      bank(questions::QuestionBank::Load(WriteFixtureBank(dir.Path()))),
      maps(maps::MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps")),
      store(db, catalogue, players, &clock, &random) {}

MatchTest::~MatchTest() {
  // The captured log explains a failure.
  if (HasFailure())
    for (const auto& e : log->Entries()) std::cerr << engine::log::LevelName(e.level) << " " << e.message << "\n";
}

match::MatchService& MatchTest::Service() {
  if (!service)
    service = std::make_unique<match::MatchService>(
        match::MatchServiceParts{out, deferred, store, clock, random, bank, maps, catalogue}, settings);
  return *service;
}

std::size_t MatchTest::CrashAndRestart() {
  service.reset();
  Clear();
  return Service().Restore(store.Unfinished());
}

std::pair<std::int64_t, std::int64_t> MatchTest::RunningMatchRows() {
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT (SELECT COUNT(*) FROM live_matches), (SELECT COUNT(*) FROM live_match_players)");
  q.Step();
  return {q.Int(0), q.Int(1)};
}

std::string MatchTest::NewPlayer(const std::string& deviceId) {
  auto token = auth.Guest(Tarkamon::GuestAuthRequest{deviceId}, "127.0.0.1");
  auto user = auth.Authenticate(token);
  EXPECT_TRUE(user.has_value());
  return *user;
}

void MatchTest::SendAs(const std::string& user, const std::string& clientId, const std::string& type, Json data) {
  Tarkamon::GameMessage message(type, engine::json::Raw(std::move(data)), clientId);
  Service().Handle(user, message);
}

Json MatchTest::Next(const std::string& user) {
  auto& box = out.inbox[user];
  if (box.empty()) {
    ADD_FAILURE() << "no message for " << user;
    return Json{{"type", ""}, {"data", nullptr}};
  }
  Json j = std::move(box.front());
  box.pop_front();
  return j;
}

Json MatchTest::Expect(const std::string& user, const std::string& type) {
  Json j = Next(user);
  EXPECT_EQ(j.value("type", ""), type) << j.dump();
  return j.contains("data") ? j["data"] : Json();
}

Json MatchTest::SkipTo(const std::string& user, const std::string& type) {
  auto& box = out.inbox[user];
  while (!box.empty()) {
    Json j = std::move(box.front());
    box.pop_front();
    if (j.value("type", "") == type) return j["data"];
  }
  ADD_FAILURE() << "no '" << type << "' for " << user;
  return Json();
}

::testing::AssertionResult MatchTest::Quiet(const std::string& user) {
  auto& box = out.inbox[user];
  if (box.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << user << " got " << box.front().dump();
}

std::pair<std::string, std::string> MatchTest::StartedMatch() {
  auto a = NewPlayer("device-a"), b = NewPlayer("device-b");
  Send(a, "find_match");
  Send(b, "find_match");
  Send(a, "ready");
  Send(b, "ready");
  auto state = ReadState(SkipTo(a, "game_started"));
  SkipTo(b, "game_started");
  Clear();
  Advance(1);
  return state.CurrentTurn == a ? std::pair{a, b} : std::pair{b, a};
}

std::pair<std::string, std::string> MatchTest::StartedBotMatch() {
  auto h = NewPlayer("device-h");
  Send(h, "find_match");
  Advance(settings.BotWaitSeconds);
  Tick();
  auto opponent = engine::json::FromJson<Tarkamon::MatchedPlayer>(SkipTo(h, "matched_player"));
  Send(h, "ready");
  SkipTo(h, "game_started");
  Clear();
  Advance(1);
  return {h, opponent.UserID};
}

Tarkamon::GameState ReadState(const Json& data) { return engine::json::FromJson<Tarkamon::GameState>(data); }

match::Match& MatchTest::MatchOf(const std::string& user) {
  auto* m = Service().MatchOf(user);
  EXPECT_NE(m, nullptr);
  return *m;
}

Tarkamon::GameState MatchTest::State(const std::string& user) { return MatchOf(user).Snapshot(); }

std::int32_t MatchTest::Target(const std::string& attacker, bool wantGold, const std::string& via) {
  auto& m = MatchOf(via.empty() ? attacker : via);
  auto s = m.Snapshot();
  std::int32_t fallback = -1;
  for (std::size_t t = 0; t < s.Tiles.size(); ++t) {
    const auto& tile = s.Tiles[t];
    if (tile.PlayerId == attacker) continue;
    bool reach =
        m.Map().Reaches([&](std::int32_t i) { return s.Tiles[i].PlayerId == attacker; }, static_cast<std::int32_t>(t));
    if (!reach) continue;
    if (!wantGold || tile.Gold > 0) return static_cast<std::int32_t>(t);
    if (fallback < 0) fallback = static_cast<std::int32_t>(t);
  }
  return fallback;
}

std::int64_t MatchTest::QuestionOn(const std::string& user, std::int32_t tile) {
  return State(user).Tiles.at(tile).Question->Id;
}

std::int64_t MatchTest::Wallet(const std::string& user) { return players.GetWallet(user).Gold; }

void MatchTest::SetWallet(const std::string& user, std::int64_t gold) {
  auto lock = db.Lock();
  db.Prepare("UPDATE wallets SET gold = ?2 WHERE user_id = ?1").Bind(1, user).Bind(2, gold).Run();
}

Tarkamon::Stats MatchTest::StatsOf(const std::string& user) { return players.GetStats(user); }

}  // namespace tarkamon::server::testing
