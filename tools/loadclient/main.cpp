// tarkamon-load: N concurrent matches against a backend, with a report of throughput, latency and order checks.
//   tarkamon-load --port P [--host H] --matches N [--bots] [--threads T] [--duration S] [--think-ms M]
//   tarkamon-load --embedded --matches N ...   (starts the backend in this process on a temporary database)
// Exits 1 when a message was lost or reordered, a refusal or an error happened, or p99 passed --max-p99-ms.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/log/log.hpp"
#include "server/app/server.hpp"
#include "tools/loadclient/load_client.hpp"

int main(int argc, char** argv) {
  tarkamon::tools::load::LoadOptions options;
  bool embedded = false;
  int serverThreads = 4;
  int matchSeconds = 300;
  double botWait = 8;
  double maxP99 = 0;
  int port = 0;
  CLI::App app{"Tarkamon load client"};
  app.add_option("--host", options.Host)->capture_default_str();
  app.add_option("--port", port, "the backend's port")->check(CLI::Range(0, 65535));
  app.add_option("--matches", options.Matches, "concurrent matches")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  app.add_flag("--bots", options.WithBots, "one client per match, driving its server bot");
  app.add_option("--threads", options.Threads, "client I/O threads")->check(CLI::Range(1, 64))->capture_default_str();
  app.add_option("--duration", options.DurationSeconds, "seconds of play measured")->capture_default_str();
  app.add_option("--think-ms", options.ThinkMs, "pause before each action")->capture_default_str();
  app.add_option("--jitter-ms", options.JitterMs, "random extra pause")->capture_default_str();
  app.add_option("--max-p99-ms", maxP99, "fail when the answer -> state p99 is above this (0: no limit)");
  app.add_flag("--embedded", embedded, "start the backend in this process");
  app.add_option("--server-threads", serverThreads, "embedded backend: HTTP/socket threads")->capture_default_str();
  app.add_option("--match-seconds", matchSeconds, "embedded backend: match length")->capture_default_str();
  app.add_option("--bot-wait", botWait, "embedded backend: seconds before a bot")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  engine::log::SetConsoleLevel(engine::log::Level::Warning);
  std::unique_ptr<tarkamon::server::Server> server;
  std::filesystem::path dir;
  try {
    if (embedded) {
      dir = std::filesystem::temp_directory_path() / ("tarkamon-load-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir);
      tarkamon::server::ServerOptions s;
      s.DatabaseFile = dir / "server.db";
      s.Threads = serverThreads;
      s.RequestLogLevel = engine::log::Level::Debug;
      s.Auth.PerAddress.Attempts = 10000000;
      // Every simulated player connects from this one address.
      s.Live.Socket.MaxConnectionsPerAddress = 100000;
      s.Live.Match.MatchSeconds = matchSeconds;
      s.Live.Match.BotWaitSeconds = botWait;
      server = std::make_unique<tarkamon::server::Server>(s);
      server->Start();
      port = server->Port();
    }
    if (port == 0) {
      std::cerr << "--port or --embedded is needed\n";
      return EXIT_FAILURE;
    }
    options.Port = static_cast<std::uint16_t>(port);
    auto report = tarkamon::tools::load::RunLoad(options);
    std::cout << tarkamon::tools::load::Describe(options, report);
    if (server) server->Stop();
    server.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    bool ok = report.Lost == 0 && report.Reordered == 0 && report.Refused == 0 && report.Errors == 0 &&
              report.Connected == report.Connections && (maxP99 <= 0 || report.AnswerToState.P99 <= maxP99);
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& e) {
    std::cerr << "load: " << e.what() << "\n";
    return EXIT_FAILURE;
  }
}
