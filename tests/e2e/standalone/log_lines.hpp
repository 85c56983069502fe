// The lines of the programs' logs a journey reads: the backend's pairing, start and end of a match, and the end
// panel as the autoplaying client saw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standalone_test {

// "[matchmaking] match N on MAP: A against B[ (bot)]"
struct PairingLine {
  std::uint64_t match = 0;
  std::string first, second;
  bool withBot = false;
};
std::optional<PairingLine> FindPairing(const std::string& output);

// "[match] N started on MAP: A against B, C to move" and "[match] N ended: scores S0-S1, tiles T0-T1, W won|a draw"
struct EndLine {
  std::uint64_t match = 0;
  std::int64_t scores[2] = {0, 0};
  std::string winner;  // empty: a draw
};
std::optional<EndLine> FindEnd(const std::string& output);
// The two sides of a started match, in the order the end line's scores use.
std::optional<std::pair<std::string, std::string>> FindSides(const std::string& output, std::uint64_t match);

// "[Autoplay] end panel of ME against OPPONENT: result 'TEXT', scores A to B, xp X, cups C"
struct EndPanelLine {
  std::string me, opponent, result;
  std::int64_t myScore = 0, opponentScore = 0;
  std::optional<std::int64_t> xp, cups;  // nullopt: the reward rows were not shown
};
std::optional<EndPanelLine> FindEndPanel(const std::string& output);

// A verdict, in the order of the log: the backend's "[match] N: USER answered tile T right|wrong" (user set) and a
// client's "[Match] verdict painted: right|wrong on tile T" (user empty: the client's own screen).
struct Verdict {
  std::string user;
  std::int32_t tile = -1;
  bool right = false;
  bool operator==(const Verdict&) const = default;
};
std::vector<Verdict> BackendVerdicts(const std::string& output, std::uint64_t match);
std::vector<Verdict> PaintedVerdicts(const std::string& output);

// How many lines contain the fragment.
int CountLines(const std::string& output, const std::string& fragment);
// The values after a fixed prefix on every line that has it ("[server] Updated turn to: " → the user ids).
std::vector<std::string> ValuesAfter(const std::string& output, const std::string& prefix);

// The panel's words for each result.
inline constexpr const char* kWinText = "پیروز شدید!";
inline constexpr const char* kLoseText = "شکست خوردید";
inline constexpr const char* kDrawText = "مساوی شد";

}  // namespace standalone_test
