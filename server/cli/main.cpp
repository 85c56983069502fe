// tarkamon-server: the stand-in backend as a program.
//   tarkamon-server --port P --db FILE [--tls-cert C --tls-key K] [--data-dir D] [--code-key-file F]
//                   [--catalogue F] [--bind ADDR]
//                   [--questions F] [--maps D] [--bot-wait S] [--match-seconds S] [--turn-seconds S] [--no-matches]
//                   [--allow-inventory-reset]
// Runs until SIGINT or SIGTERM, then stops gracefully.
//   tarkamon-server --reports --db FILE [--questions F]
// Lists the reported questions (see report_list.hpp) and exits.
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "server/app/server.hpp"
#include "server/cli/report_list.hpp"
#include "server/player/reported_questions.hpp"
#include "server/questions/question_bank.hpp"
#include "server/storage/database.hpp"

namespace {

int ListReports(const std::string& db, const std::string& questions) {
  try {
    tarkamon::server::storage::Database database(db);
    auto reports = tarkamon::server::player::ReportedQuestions(database);
    auto bank = tarkamon::server::questions::QuestionBank::Load(questions.empty() ? engine::paths::AssetsDirectory() /
                                                                                        "questions" / "questions.json"
                                                                                  : std::filesystem::path(questions));
    tarkamon::server::cli::WriteReportList(std::cout, reports, bank);
    std::cout.flush();
    return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& e) {
    engine::log::Error("[server] the reports cannot be listed: {}", e.what());
    return EXIT_FAILURE;
  }
}

}  // namespace

int main(int argc, char** argv) {
  tarkamon::server::ServerOptions options;
  std::string db, dataDir, catalogue, tlsCert, tlsKey, logFile;
  int port = 8080;
  bool quiet = false;

  CLI::App app{"Tarkamon stand-in backend"};
  // The program's release, not what GET /version answers (--server-version).
  app.set_version_flag("--version", std::string("tarkamon-server ") + TARKAMON_VERSION, "print the version and exit");
  app.add_option("--port", port, "TCP port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
  app.add_option("--db", db, "SQLite database file (created when missing)")->required();
  app.add_option("--data-dir", dataDir, "directory for the sign-in code file (default: the database's directory)");
  std::string codeKey;
  app.add_option("--code-key-file", codeKey,
                 "file with the key that sign-in codes are hashed with, made when missing (default: "
                 "<data dir>/code-key.txt); keep it apart from copies of the database");
  app.add_option("--catalogue", catalogue, "shop catalogue file (default: assets/catalogue/catalogue.json)");
  app.add_option("--bind", options.BindAddress, "address to listen on")->capture_default_str();
  auto* cert = app.add_option("--tls-cert", tlsCert, "PEM certificate chain: serve HTTPS");
  auto* key = app.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert");
  cert->needs(key);
  key->needs(cert);
  app.add_option("--server-version", options.Version, "what GET /version answers")->capture_default_str();
  app.add_option("--threads", options.Threads, "HTTP worker threads")->check(CLI::Range(1, 64))->capture_default_str();
  app.add_option("--auth-limit-per-address", options.Auth.PerAddress.Attempts,
                 "sign-in attempts per address per 10 minutes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--auth-limit-per-number", options.Auth.PerNumber.Attempts,
                 "wrong sign-in codes per phone number and address per 10 minutes")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-connections-per-address", options.MaxConnectionsPerAddress,
                 "open HTTP connections one peer address may hold")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-sockets-per-address", options.Live.Socket.MaxConnectionsPerAddress,
                 "open WebSocket connections one peer address may hold")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-sockets-per-user", options.Live.Socket.MaxConnectionsPerUser,
                 "open WebSocket connections one player may hold")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  std::string questions, maps;
  bool noMatches = false;
  auto& match = options.Live.Match;
  app.add_option("--questions", questions, "question bank (default: assets/questions/questions.json)");
  app.add_option("--maps", maps, "directory of map_1.json, map_2.json, map_3.json (default: assets/maps)");
  app.add_option("--bot-wait", match.BotWaitSeconds, "seconds a searcher waits before meeting a bot")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  app.add_option("--match-seconds", match.MatchSeconds, "length of a match")
      ->check(CLI::Range(10, 86400))
      ->capture_default_str();
  app.add_option("--turn-seconds", match.TurnSeconds, "length of a turn")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  app.add_option("--ready-timeout", match.ReadyTimeoutSeconds, "seconds a match waits for both players' \"ready\"")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  app.add_flag("--no-matches", noMatches, "REST only: no socket, no matchmaking");
  app.add_flag("--allow-inventory-reset", options.InventoryReset,
               "answer POST /inventory/reset (tests and demos only: it takes every item and gives the starter kit's)");
  app.add_option("--log-file", logFile, "also write the log to this file");
  app.add_flag("--quiet", quiet, "log requests at debug level only");
  bool reports = false;
  app.add_flag("--reports", reports, "list the reported questions, most reported first, and exit");
  CLI11_PARSE(app, argc, argv);
  if (reports) return ListReports(db, questions);

  options.Port = static_cast<std::uint16_t>(port);
  options.DatabaseFile = db;
  options.DataDirectory = dataDir;
  options.CodeKeyFile = codeKey;
  options.CatalogueFile = catalogue;
  options.Matches = !noMatches;
  options.Live.QuestionsFile = questions;
  options.Live.MapsDirectory = maps;
  if (!tlsCert.empty()) options.Tls = tarkamon::server::http::TlsFiles{tlsCert, tlsKey};
  if (quiet) options.RequestLogLevel = engine::log::Level::Debug;
  if (!logFile.empty() && !engine::log::AddFileSink(logFile)) {
    engine::log::Error("[server] cannot open the log file {}", logFile);
    return EXIT_FAILURE;
  }

  // The signals are taken by sigwait below, never by a handler on a worker thread: block them before any starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    tarkamon::server::Server server(std::move(options));
    server.Start();
    int received = 0;
    sigwait(&signals, &received);
    engine::log::Info("[server] {} received, stopping", received == SIGINT ? "SIGINT" : "SIGTERM");
    server.Stop();
    engine::log::Info("[server] stopped");
  } catch (const std::exception& e) {
    engine::log::Error("[server] {}", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
