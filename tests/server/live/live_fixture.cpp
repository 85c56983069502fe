#include "live_fixture.hpp"

#include <iostream>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "engine/store/paths.hpp"
#include "server/maps/game_map.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server::testing {

LiveTest::LiveTest() : log(std::make_unique<engine::log::CaptureSink>()) {
  options.DatabaseFile = dir.Path() / "server.db";
  options.DataDirectory = dir.Path() / "data";
  options.Clock = &clock;
  options.Random = &random;
  options.Auth.PerAddress.Attempts = 100000;
  options.Live.QuestionsFile = WriteFixtureBank(dir.Path());
  options.Live.TickSeconds = 0;
}

LiveTest::~LiveTest() {
  StopServer();
  if (HasFailure())
    for (const auto& e : log->Entries()) std::cerr << engine::log::LevelName(e.level) << " " << e.message << "\n";
}

void LiveTest::StartServer() {
  server = std::make_unique<Server>(options);
  server->Start();
}

void LiveTest::StopServer() {
  if (server) server->Stop();
  server.reset();
}

void LiveTest::RestartServer() {
  StopServer();
  StartServer();
}

Player LiveTest::Join(const std::string& device) {
  Player p;
  p.Device = device;
  p.Token = server->Auth().Guest(Tarkamon::GuestAuthRequest{device}, "127.0.0.1");
  p.Id = *server->Auth().Authenticate(p.Token);
  p.Socket = std::make_unique<WsTestClient>(Port(), p.Token);
  return p;
}

void LiveTest::Reconnect(Player& p) {
  p.Socket.reset();
  p.Socket = std::make_unique<WsTestClient>(Port(), p.Token);
}

void LiveTest::SendAs(Player& p, const std::string& clientId, const std::string& type, Json data) {
  Json message{{"type", type}, {"data", std::move(data)}, {"client_id", clientId}};
  p.Socket->Send(message.dump());
}

Json LiveTest::Next(Player& p) {
  auto frame = p.Socket->Next();
  if (!frame) {
    ADD_FAILURE() << "no message for " << p.Id;
    return Json{{"type", ""}, {"data", nullptr}};
  }
  return engine::json::ParseJson(*frame);
}

Json LiveTest::Expect(Player& p, const std::string& type) {
  Json j = Next(p);
  EXPECT_EQ(j.value("type", ""), type) << j.dump().substr(0, 300);
  return j.contains("data") ? j["data"] : Json();
}

Json LiveTest::SkipTo(Player& p, const std::string& type) {
  for (int i = 0; i < 1000; ++i) {
    Json j = Next(p);
    if (j.value("type", "") == type) return j["data"];
    if (j.value("type", "").empty()) break;
  }
  ADD_FAILURE() << "no '" << type << "' for " << p.Id;
  return Json();
}

Tarkamon::GameState LiveTest::Sync(Player& p) {
  Send(p, "sync_state");
  return ReadState(Expect(p, "game_state"));
}

Tarkamon::GameState ReadState(const Json& data) { return engine::json::FromJson<Tarkamon::GameState>(data); }

std::pair<Player, Player> LiveTest::StartedMatch(const std::string& a, const std::string& b) {
  Player pa = Join(a), pb = Join(b);
  Send(pa, "find_match");
  Expect(pa, "status");
  Send(pb, "find_match");
  Expect(pb, "status");
  Expect(pa, "matched_player");
  Expect(pb, "matched_player");
  Send(pa, "ready");
  Send(pb, "ready");
  auto state = ReadState(Expect(pa, "game_started"));
  Expect(pb, "game_started");
  Advance(1);
  if (state.CurrentTurn == pa.Id) return {std::move(pa), std::move(pb)};
  return {std::move(pb), std::move(pa)};
}

std::int32_t LiveTest::Target(const Tarkamon::GameState& s, const std::string& attacker, std::int32_t towards) {
  auto set = maps::MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps");
  const auto* map = set.Find(s.MapID);
  std::int32_t best = -1;
  double bestDistance = 1e18;
  for (std::size_t t = 0; t < s.Tiles.size(); ++t) {
    auto id = static_cast<std::int32_t>(t);
    if (s.Tiles[t].PlayerId == attacker) continue;
    if (!map->Reaches([&](std::int32_t i) { return s.Tiles[i].PlayerId == attacker; }, id)) continue;
    double d = towards < 0 ? 0
                           : std::hypot(map->Tiles()[t].X - map->Tiles()[towards].X,
                                        map->Tiles()[t].Y - map->Tiles()[towards].Y);
    if (d < bestDistance) bestDistance = d, best = id;
  }
  return best;
}

std::int32_t LiveTest::CastleOf(const Tarkamon::GameState& s, const std::string& owner) {
  auto set = maps::MapSet::LoadDirectory(engine::paths::AssetsDirectory() / "maps");
  for (auto c : set.Find(s.MapID)->Castles())
    if (s.Tiles[c].PlayerId == owner) return c;
  return -1;
}

std::string LiveTest::StorageDump() {
  auto& db = server->Database();
  auto lock = db.Lock();
  std::string out;
  const std::pair<const char*, int> tables[] = {
      {"SELECT user_id, gold, ruby FROM wallets ORDER BY user_id", 3},
      {"SELECT user_id, xp, score, win_count, loss_count, game_count FROM stats ORDER BY user_id", 6},
      {"SELECT user_id, product_id, selected FROM inventory ORDER BY user_id, product_id", 3},
      {"SELECT user_id, rarity, product_id FROM rewards ORDER BY id", 3},
      {"SELECT user_id, type, data FROM reports ORDER BY id", 3}};
  for (const auto& [sql, columns] : tables) {
    auto q = db.Prepare(sql);
    while (q.Step()) {
      for (int c = 0; c < columns; ++c) out += q.Text(c) + "|";
      out += "\n";
    }
  }
  return out;
}

}  // namespace tarkamon::server::testing
