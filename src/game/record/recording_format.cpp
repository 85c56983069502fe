/*
 * Converts headers and messages to single JSON lines and back, and reads whole recordings. The
 * parsers return either the value or a reason as text, which ReadRecording pairs with the line
 * number. It sends the first line to the header parser and later ones to the message parser along
 * with the previous time, and stops at the first fault with the earlier messages kept. The member
 * names the writers use must match those the parsers look up.
 */
#include "game/record/recording_format.hpp"

#include <fmt/core.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"

namespace Tarkamon::record {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kKind = "kind";
// ParseHeaderLine refuses a first line without this mark, so other JSON-lines files are not taken
// for recordings.
constexpr const char* kHeaderKind = "tarkamon_recording";

// The object a line holds, or the reason it holds none.
std::variant<Json, std::string> ObjectOf(std::string_view line) {
  // Checked before parsing, so an overlong line costs no parse. The limit is 262144 * 6 + 1024 =
  // 1573888 bytes.
  if (line.size() > kMaxLineBytes) return fmt::format("a line of {} bytes is longer than any message", line.size());
  try {
    Json value = engine::json::ParseJson(line);
    // Reasons are built as std::string explicitly, because a bare literal would convert to Json as
    // well.
    if (!value.is_object()) return std::string("not a JSON object");
    return value;
  } catch (const std::exception& e) {
    return std::string("not JSON: ") + e.what();
  }
}

// Null both for a missing member and for one that is not a string. The pointer leads into object,
// so it is good only while that object lives.
const std::string* StringMember(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : it->get_ptr<const std::string*>();
}

}  // namespace

std::string HeaderLine(const RecordingHeader& header) {
  Json line = Json::object();
  line[kKind] = kHeaderKind;
  line["format"] = kFormatVersion;
  line["user_id"] = header.UserId;
  line["display_name"] = header.DisplayName;
  line["appearance"] = header.Appearance;
  line["opponent"] = engine::json::ToJson(header.Opponent);
  line["started_at"] = header.StartedAt;
  return engine::json::DumpJson(line);
}

// A time of 12.34567 is rounded to 12346 thousandths and written as 12.346. Rounding never swaps
// two times, so lines written in order pass the order check in ParseMessageLine.
std::string MessageLine(const RecordedMessage& message) {
  Json line = Json::object();
  // Milliseconds are as fine as a frame: the times stay short and read back exactly as written.
  line["t"] = std::round(message.Time * 1000) / 1000;
  line["dir"] = message.Dir == Direction::In ? "in" : "out";
  // JSON writes a line break inside a string as an escape, so the text cannot split its line.
  line["text"] = message.Text;
  return engine::json::DumpJson(line);
}

// The player's id and an opponent object are required; the display name, start time and appearance
// may be missing.
std::variant<RecordingHeader, std::string> ParseHeaderLine(std::string_view text) {
  auto parsed = ObjectOf(text);
  if (auto* reason = std::get_if<std::string>(&parsed)) return *reason;
  const Json& line = std::get<Json>(parsed);
  const std::string* kind = StringMember(line, kKind);
  if (!kind || *kind != kHeaderKind) return std::string("not a recording's header");
  auto format = line.find("format");
  // The type is tested before get, which would throw on a string, and this line stands outside the
  // try. A format written as 1.0 is refused too.
  if (format == line.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormatVersion)
    return fmt::format("not a recording of format {}", kFormatVersion);
  RecordingHeader header;
  // Covers the conversions of appearance and opponent, whose errors become a reason.
  try {
    const std::string* user = StringMember(line, "user_id");
    const std::string* name = StringMember(line, "display_name");
    const std::string* started = StringMember(line, "started_at");
    if (!user || user->empty()) return std::string("the header names no player");
    header.UserId = *user;
    header.DisplayName = name ? *name : std::string();
    header.StartedAt = started ? *started : std::string();
    if (auto it = line.find("appearance"); it != line.end()) engine::json::FromJson(*it, header.Appearance);
    auto opponent = line.find("opponent");
    if (opponent == line.end() || !opponent->is_object()) return std::string("the header names no opponent");
    engine::json::FromJson(*opponent, header.Opponent);
  } catch (const std::exception& e) {
    return std::string("a bad header: ") + e.what();
  }
  return header;
}

std::variant<RecordedMessage, std::string> ParseMessageLine(std::string_view text, double previousTime) {
  auto parsed = ObjectOf(text);
  if (auto* reason = std::get_if<std::string>(&parsed)) return *reason;
  const Json& line = std::get<Json>(parsed);
  RecordedMessage message;
  auto t = line.find("t");
  if (t == line.end() || !t->is_number()) return std::string("no time");
  message.Time = t->get<double>();
  if (!std::isfinite(message.Time) || message.Time < 0) return std::string("a time before the recording began");
  // Equal times pass, as messages of one frame can share a time. An earlier one is refused:
  // ReplayLink stops at the first message not yet due, so times have to rise for each to play when
  // it should.
  if (message.Time < previousTime) return std::string("a time earlier than the line before");
  const std::string* dir = StringMember(line, "dir");
  if (!dir) return std::string("no direction");
  if (*dir == "in")
    message.Dir = Direction::In;
  else if (*dir == "out")
    message.Dir = Direction::Out;
  else
    return std::string("an unknown direction");
  const std::string* body = StringMember(line, "text");
  if (!body) return std::string("no text");
  // This limits the unescaped text, while ObjectOf limits the escaped line: a 300 KB line can pass
  // there and still fail here.
  if (body->size() > kMaxTextBytes) return std::string("a text longer than any message");
  message.Text = *body;
  return message;
}

// Walks the text by line ends. For "A\nB" the first line is A and at becomes 2; B has no line end,
// so at becomes 3, the size, and the loop stops.
Recording ReadRecording(std::string_view text) {
  Recording recording;
  std::size_t lineNumber = 0;
  bool headerRead = false;
  double previousTime = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const bool complete = end != std::string_view::npos;
    std::string_view line = text.substr(at, complete ? end - at : std::string_view::npos);
    // Moved on before the line is judged, so at < text.size() below means that more text follows.
    at = complete ? end + 1 : text.size();
    ++lineNumber;
    // Accepts files whose lines end in "\r\n".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      // Only a last line may be empty: an empty line in the middle means the file was edited.
      if (at < text.size()) {
        recording.Fault = RecordingFault{lineNumber, "an empty line"};
        return recording;
      }
      continue;
    }
    if (!headerRead) {
      auto header = ParseHeaderLine(line);
      if (auto* reason = std::get_if<std::string>(&header)) {
        recording.Fault = RecordingFault{lineNumber, *reason};
        return recording;
      }
      recording.Header = std::move(std::get<RecordingHeader>(header));
      // A header is taken even without a line end, so a file holding only a header reads as a
      // recording with no messages.
      headerRead = true;
      continue;
    }
    // Parsed before the line end is checked: a line cut inside its object reports its JSON fault,
    // and only one whose JSON is whole reaches the cut-off test.
    auto message = ParseMessageLine(line, previousTime);
    if (auto* reason = std::get_if<std::string>(&message)) {
      recording.Fault = RecordingFault{lineNumber, *reason};
      return recording;
    }
    // A last line without its line end was cut off while it was written.
    if (!complete) {
      recording.Fault = RecordingFault{lineNumber, "the last line is cut off"};
      return recording;
    }
    previousTime = std::get<RecordedMessage>(message).Time;
    recording.Messages.push_back(std::move(std::get<RecordedMessage>(message)));
  }
  // Reached for an empty text or one with nothing but a single empty line.
  if (!headerRead) recording.Fault = RecordingFault{1, "an empty recording"};
  return recording;
}

Recording ReadRecordingFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Recording recording;
    recording.Fault = RecordingFault{1, "the file cannot be opened"};
    return recording;
  }
  // A recording holds one match: a file far above that size is not one.
  constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;
  std::error_code error;
  // On failure file_size returns the largest value, which would look too large, so the error is
  // tested after the call and such a file is read anyway.
  if (std::filesystem::file_size(file, error) > kMaxFileBytes && !error) {
    Recording recording;
    recording.Fault = RecordingFault{1, "the file is larger than any match"};
    return recording;
  }
  // The parsed recording owns copies of its strings, so this buffer may go once ReadRecording
  // returns.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadRecording(text);
}

}  // namespace Tarkamon::record
