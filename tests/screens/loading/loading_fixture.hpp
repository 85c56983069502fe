// The "Loading" scene against a scripted loopback backend: an HTTP server answering by path and a WebSocket
// server, the run-long services the sequence calls (error panel, socket, match session), a log and analytics
// capture, an in-memory settings store, and empty stand-ins for the scenes it may open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/input/input.hpp"
#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/records/player_records.hpp"
#include "screens/loading/loading_manager.hpp"
#include "screens/loading/loading_scene.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/http_script_server.hpp"
#include "support/ws_script_server.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace startup_testing {

using testing_support::RecordedRequest;
using testing_support::ScriptedReply;

// The argument is pasted in as raw JSON, so a string value has to bring its own quotes:
// Data("\"v0.2-beta\"") gives {"data":"v0.2-beta"}.
inline ScriptedReply Data(const std::string& json) { return {200, "{\"data\":" + json + "}"}; }
// The status and the code are given apart because a reply can carry different ones; the message is
// not escaped.
inline ScriptedReply Refusal(int status, int code, const std::string& message = "refused") {
  return {status, "{\"error\":{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}}"};
}

// A player with the three cosmetics selected.
inline Tarkamon::User Player(const std::string& id = "user-1") {
  // The same id goes into the account, the profile and the stats, so the records agree on whose
  // they are.
  Tarkamon::User user;
  user.Account.UserId = id;
  user.Profile.UserId = id;
  user.Profile.DisplayName = "بازیکن";
  user.Stats.UserId = id;
  // The inner id is the product's and hides the player's id of the outer function. Each item is
  // marked as selected, and its category repeats the inventory key it is stored under.
  auto item = [](const char* category, const char* id) {
    Tarkamon::InventoryItem i;
    i.Category = category;
    i.ProductID = id;
    i.Selected = true;
    return i;
  };
  user.Inventory["flag"] = {item("flag", "flag_1")};
  user.Inventory["flag_base"] = {item("flag_base", "flagbase_1")};
  user.Inventory["castle"] = {item("castle", "castle_1")};
  user.Inventory["sticker"] = {item("sticker", "sticker_1")};
  return user;
}

// Each test gets its own engine, servers and session, while settings, config, input and analytics
// are process-wide and are reset around it. A test calls SignedIn and replaces routes first, then
// RunLoading, and afterwards reads the results through Scene, Requests and the captured log.
class LoadingTest : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "stored-session-token";

  std::optional<Tarkamon::Session> freshSession;  // a new one for each test
  void SetUp() override {
    // Drops a store that an earlier test installed, such as one that reports write trouble.
    engine::settings::Install(nullptr);
    engine::config::Reset();
    freshSession.emplace();
    Tarkamon::TarkamonClient::SetBaseUrl(http.BaseUrl());
    // Has to follow the config reset above, which would otherwise wipe the address again.
    engine::config::Set("socket_url", ws.Url());
    engine::device::SetUrlOpenerProgram("true");  // nothing opens a browser in a test
    engine::Input::Reset();
    engine::analytics::PrimaryService::Instance().Reset();
    sinkId = engine::analytics::AddSink(analytics);
    // Splash events are sent on the first pass of a run only, and that state outlives a test.
    // Without this reset a later test in the same process would see none.
    Tarkamon::LoadingManager::ResetStartupAnalytics();

    engine::Engine& e = harness.Engine();
    // These scenes are empty because the tests only look at the name of the scene that was opened.
    for (const char* name : {"Menu", "Auth", "Game", "Tuturial", "tut"}) e.RegisterScene(name, [](engine::Scene&) {});
    Tarkamon::startup::RegisterLoadingScene(e);
    // Nodes of the persistent scene stay when "Loading" is opened or left, so these three pointers
    // remain valid through a whole test.
    engine::Scene& persistent = e.PersistentScene();
    panel = persistent.CreateRoot("ErrorPanel")->AddComponent<Tarkamon::ErrorPanel>();
    socket = persistent.CreateRoot("Socket")->AddComponent<Tarkamon::SocketConnection>();
    session = persistent.CreateRoot("GameSession")->AddComponent<Tarkamon::GameSession>();

    http.SetHandler([this](const RecordedRequest& r) { return Answer(r); });
  }

  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    engine::device::SetUrlOpenerProgram("");
    freshSession.reset();
    engine::config::Reset();
    engine::settings::Install(nullptr);
  }

  // A well-behaved backend (Usual) for a signed-in player; tests replace single routes.
  ScriptedReply Answer(const RecordedRequest& r) {
    // A replaced route takes over before the token check in Usual, so it can answer a request that
    // carries no token. It may still hand the request on to Usual.
    if (auto it = routes.find(r.Target); it != routes.end()) return it->second(r);
    return Usual(r);
  }
  ScriptedReply Usual(const RecordedRequest& r) {
    const std::string& path = r.Target;
    // The version is answered before the token is looked at, so a player without a session gets
    // past this step and is refused at the next one.
    if (path == "/version") return Data("\"v0.2-beta\"");
    // A missing header counts as an empty token. An unknown path without the token is therefore a
    // 401, not a 404.
    if (r.Header("token").value_or("") != kToken) return Refusal(401, 401);
    if (path == "/reward") return Data("[]");
    if (path == "/account") return Data(engine::json::Dump(Player()));
    if (path == "/game/active") return Data(R"({"active":false,"matched_player":null})");
    if (path == "/shop") return Data("[]");
    return Refusal(404, 404);
  }

  // With false the tutorial key is left unset, not written as 0.
  void SignedIn(bool tutorialDone = true) {
    engine::settings::Current().SetString(Tarkamon::TarkamonClient::kTokenKey, kToken);
    if (tutorialDone) engine::settings::Current().SetInt("Tuturial", 1);
  }

  // Opens "Loading" and runs frames (real sleeps for the sockets) until pred holds.
  bool RunLoading(const std::function<bool()>& pred, int maxFrames = 6000) {
    harness.Engine().LoadScene("Loading");
    return RunUntil(pred, maxFrames);
  }
  // The default limit of 6000 frames at 1/60 s is 100 s of game time; after that the result is
  // false.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 6000) {
    return harness.RunUntil(pred, maxFrames, 1.0 / 60, 1);
  }
  std::string Scene() const { return harness.Engine().ActiveScene() ? harness.Engine().ActiveScene()->Name() : ""; }
  // Also true while no scene is active, since Scene() is then empty, so tests check the scene's
  // name afterwards.
  bool LeftLoading() const { return Scene() != "Loading"; }
  Tarkamon::LoadingManager* Manager() const { return Tarkamon::LoadingManager::Instance(); }
  // Counts exact matches of the target, repeated attempts included.
  int Requests(const std::string& path) const {
    int n = 0;
    for (const auto& r : http.Requests()) n += r.Target == path;
    return n;
  }
  // rfind with position 0 is a prefix test. The names keep the order in which they were sent.
  std::vector<std::string> SplashEvents() const {
    std::vector<std::string> out;
    for (const auto& name : analytics->DesignNames())
      if (name.rfind("SplashScreen:", 0) == 0) out.push_back(name);
    return out;
  }

  // Mutable because const helpers such as Scene() need the engine from it.
  mutable testing_support::EngineHarness harness{1.0 / 60};
  testing_support::HttpScriptServer http;
  testing_support::WsScriptServer ws;
  // Filled before RunLoading: the server's handler reads the map without a lock. A route that must
  // change its answer later does so through an atomic flag it captures.
  std::map<std::string, std::function<ScriptedReply(const RecordedRequest&)>> routes;
  // Shared with the analytics service, so the test can go on reading what the registered sink has
  // captured.
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;
  engine::log::CaptureSink log;
  // These three are owned by their nodes in the persistent scene and are set in SetUp.
  Tarkamon::ErrorPanel* panel = nullptr;
  Tarkamon::SocketConnection* socket = nullptr;
  Tarkamon::GameSession* session = nullptr;
};

}  // namespace startup_testing
