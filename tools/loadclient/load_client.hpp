// The load client: plays many matches at once against a backend over real connections, as scripted clients (two
// per match) or as clients that drive their server bot, and measures what a player would feel.
//
// Each player signs in as a new guest, opens the socket, searches, sends "ready" and plays its turns: it opens a
// tile within its reach and answers it, waiting ThinkMs (with some jitter) between its actions, so the server's
// 300 ms action interval is never hit by a well-paced client. Pings go every 5 s as the game client sends them.
//
// Measured: messages per second both ways; the latency from an answer leaving to its "game_state" arriving, and
// from an "open_question" leaving to its "opened_tile"; and the checks that nothing was lost or reordered:
// - every action gets its answer within 5 s (else it counts as lost);
// - both players of a match receive the same shared messages in the same order (one sequence is a prefix of the
//   other when the run stops);
// - within one connection, the match clock never goes up and the round number never goes down;
// - no refusal arrives (a refusal means the client and server disagree about the state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarkamon::tools::load {

struct LoadOptions {
  std::string Host = "127.0.0.1";
  std::uint16_t Port = 0;
  int Matches = 10;
  bool WithBots = false;  // one client per match, which drives its bot
  int Threads = 4;
  double DurationSeconds = 60;  // the run stops at the latest after this long of play
  int ThinkMs = 400;
  int JitterMs = 150;
  std::string DevicePrefix;   // empty: one made from the time
  std::string MapsDirectory;  // empty: <assets>/maps
};

struct Percentiles {
  std::size_t Count = 0;
  double P50 = 0, P90 = 0, P99 = 0, Max = 0;  // milliseconds
};

struct LoadReport {
  int Connections = 0;
  int Connected = 0;
  int MatchesStarted = 0;
  int MatchesEnded = 0;
  double Seconds = 0;  // from the first "game_started" to the stop
  std::uint64_t MessagesReceived = 0;
  std::uint64_t MessagesSent = 0;
  Percentiles AnswerToState;
  Percentiles OpenToOpened;
  std::uint64_t Lost = 0;
  std::uint64_t Reordered = 0;
  std::uint64_t Refused = 0;
  std::uint64_t Errors = 0;
  std::vector<std::string> Problems;  // the first few, for the report
};

LoadReport RunLoad(const LoadOptions& options);
std::string Describe(const LoadOptions& options, const LoadReport& report);

}  // namespace tarkamon::tools::load
