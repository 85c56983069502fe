// A match recording: JSON lines, one object a line. The first line is the header (who played whom, when); every
// later line is one message as the client saw it: {"t": seconds since the recording began, "dir": "in" | "out",
// "text": the message's exact text}. "in" texts are what the socket handed the match dispatcher, "out" texts what
// the action sender handed the socket.
//
// Reading never trusts the file: a line that is not such an object (bad JSON, a missing or mistyped member, a
// time that is negative, not finite or earlier than the line before, an unknown direction, a text longer than any
// message) is a fault with its line number and reason; reading stops there and keeps the lines before it, so a
// truncated or edited recording still plays up to its fault.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/wire/matched_player.hpp"

namespace Tarkamon::record {

inline constexpr int kFormatVersion = 1;
// No message of the game comes near this (the socket refuses frames above 256 KB).
inline constexpr std::size_t kMaxTextBytes = 256 * 1024;
// A header or message line holds its text escaped: at most six bytes per byte, plus the members around it.
inline constexpr std::size_t kMaxLineBytes = kMaxTextBytes * 6 + 1024;

struct RecordingHeader {
  std::string UserId;                             // the local player
  std::string DisplayName;                        // the local player's name
  std::map<std::string, std::string> Appearance;  // the local player's "flag", "flag_base", "castle" product ids
  MatchedPlayer Opponent;                         // as matchmaking announced them (only its wire members)
  std::string StartedAt;                          // ISO 8601 UTC
};

enum class Direction { In, Out };

struct RecordedMessage {
  double Time = 0;  // seconds since the recording began
  Direction Dir = Direction::In;
  std::string Text;
};

struct RecordingFault {
  std::size_t Line = 0;  // 1-based
  std::string Reason;
};

struct Recording {
  RecordingHeader Header;
  std::vector<RecordedMessage> Messages;
  std::optional<RecordingFault> Fault;  // set when reading stopped before the end of the file
};

// The header or message as one line of text, without its line end.
std::string HeaderLine(const RecordingHeader& header);
std::string MessageLine(const RecordedMessage& message);

// One line: a reason (never an exception) when it is not a valid line of its kind.
std::variant<RecordingHeader, std::string> ParseHeaderLine(std::string_view line);
// previousTime: the time of the message before (lines never go back in time).
std::variant<RecordedMessage, std::string> ParseMessageLine(std::string_view line, double previousTime);

// A whole recording from its text or its file. A file that cannot be opened or has no header is a fault at line 1.
Recording ReadRecording(std::string_view text);
Recording ReadRecordingFile(const std::filesystem::path& file);

}  // namespace Tarkamon::record
