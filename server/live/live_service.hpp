// The live side of the backend, composed: the socket endpoint "/ws", matchmaking and the matches on one strand (its
// own thread), the store's blocking calls on a second thread, the question bank and the maps. Attach it to the HTTP
// listener before that starts:
//
//   live::LiveService live(options, {server.Auth(), server.Players(), server.Database(), server.Items()});
//   live.AttachTo(server.Http());   // then server.Start()
//
// Time comes from the injectable clock; with TickSeconds 0 nothing happens over time until Tick() is called, which
// is how tests drive a match on a virtual clock.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/time/clock.hpp"
#include "protocol/wire/matched_player.hpp"
#include "server/common/environment.hpp"
#include "server/match/match_settings.hpp"
#include "server/ws/ws_endpoint.hpp"

namespace tarkamon::server {
class AuthService;
class Catalogue;
class PlayerStore;
namespace http {
class HttpServer;
}
namespace storage {
class Database;
}
namespace match {
class MatchService;
}
}  // namespace tarkamon::server

namespace tarkamon::server::live {

struct LiveOptions {
  match::MatchSettings Match;
  ws::WsOptions Socket;                        // its Clock is set to Clock below
  std::filesystem::path QuestionsFile;         // empty: <assets>/questions/questions.json
  std::filesystem::path MapsDirectory;         // empty: <assets>/maps
  const engine::ClockSource* Clock = nullptr;  // null: the process clock
  RandomSource* Random = nullptr;              // null: libsodium; must be safe to call from the match thread
  double TickSeconds = 0.05;                   // how often timers are checked; 0: only by Tick()
};

struct LiveParts {
  AuthService& Auth;
  PlayerStore& Players;
  storage::Database& Db;
  const Catalogue& Items;
};

class LiveService {
 public:
  // Reads the question bank and the maps; raises (QuestionBankError, MapError, std::invalid_argument) when they
  // cannot serve a match. Starts its two threads, then settles the matches a previous run left unfinished (resumed
  // when their players come back, else refunded; see MatchService::Restore).
  LiveService(LiveOptions options, LiveParts parts);
  ~LiveService();
  LiveService(const LiveService&) = delete;
  LiveService& operator=(const LiveService&) = delete;

  void AttachTo(http::HttpServer& http);
  // GET "/game/active" for a player; any thread.
  Tarkamon::IsActiveGameResponse ActiveGame(const std::string& userId) const;

  // Checks the timers now and waits until that has run.
  void Tick();
  // Runs fn on the match strand and waits for it (tests look at the matches this way).
  void OnStrand(const std::function<void(match::MatchService&)>& fn);
  std::size_t Connections() const;
  const ws::Endpoint& Socket() const;

  // Closes the connections, cuts the running matches short (their entry fees go back), finishes the store's pending
  // writes, stops both threads. Also done by the destructor.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace tarkamon::server::live
