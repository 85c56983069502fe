// The send path of one match action on the main thread: GameServerAction::OpenedQuestion builds the message,
// writes it as JSON text and hands it to the open WebSocket client, whose own thread writes it to a loopback
// server (target: at most 10 µs per action on the main thread). Measured in the same run: writing the same message
// as text alone, without the socket.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/json/raw.hpp"
#include "engine/json/record_io.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "game/actions/game_server_action.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/records/player_records.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/game_message.hpp"
#include "support/ws_script_server.hpp"

namespace {

void BM_SendAction(benchmark::State& state) {
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  testing_support::WsScriptServer server(testing_support::WsScript{.answerPings = false});
  engine::VirtualClock clock;
  engine::SetClock(&clock);
  {
    engine::Engine engine;
    engine::Time::Reset();
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "user-7f3a";
    Tarkamon::TarkamonClient::SetUser(user);
    Tarkamon::TarkamonClient::SetTokenInMemory("bench-token-0001");
    engine::config::Set("socket_url", server.Url());
    auto* socket = engine::CreateNode("Socket")->AddComponent<Tarkamon::SocketConnection>();
    engine::Spawn(socket->Connect());
    for (int i = 0; i < 5000 && !socket->IsConnectedToSocket(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine.Step();
    }
    if (!socket->IsConnectedToSocket()) {
      state.SkipWithError("no connection to the loopback server");
    } else {
      long sent = 0;
      for (auto _ : state) {
        Tarkamon::GameServerAction::OpenedQuestion(7);
        if (++sent % 512 == 0) {
          // Deliver the write completions now and then, as the frame loop would.
          state.PauseTiming();
          engine.Step();
          state.ResumeTiming();
        }
      }
      state.counters["sent"] = static_cast<double>(sent);
    }
  }
  engine::config::Reset();
  engine::SetClock(nullptr);
}
BENCHMARK(BM_SendAction)->Unit(benchmark::kMicrosecond);

void BM_Baseline_WriteActionText(benchmark::State& state) {
  for (auto _ : state) {
    Tarkamon::GameMessage message("open_question", engine::json::ToRaw(Tarkamon::ActionRequest{7}), "user-7f3a");
    benchmark::DoNotOptimize(engine::json::Dump(message));
  }
}
BENCHMARK(BM_Baseline_WriteActionText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
