/*
 * Appends the texts of a match to a JSON-lines file, keeping the open stream, its path and its
 * start time in one State per session. An inbound text opens the file through Begin when none is
 * open, goes through Write and is then checked for the match's end; an outbound text is added only
 * to a file that is already open. EndMatch closes the stream, and the next inbound text then
 * starts a new file. The functions that note texts do nothing while the directory is empty.
 */
#include "game/record/match_recorder.hpp"

#include <fmt/chrono.h>
#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "game/record/recording_format.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon::record {
namespace {

namespace fs = std::filesystem;

struct State {
  fs::path directory;  // empty: recording is off
  fs::path file;
  // Null between recordings: NoteInbound then begins one, and Write drops the text.
  std::unique_ptr<std::ofstream> out;
  double startTime = 0;
  // Begin does not clear this, so a State warns once however many later attempts fail.
  bool failedLogged = false;
  bool endRaised = false;  // a "game_ended" sent again after a reconnection is the same end
  engine::Event<MatchRecorder, const fs::path&> ended;
};

State& S() { return engine::SessionParts::Current().Get<State>(); }

// Recordings sort by name as they sort by time.
std::vector<fs::path> RecordingsIn(const fs::path& directory) {
  std::vector<fs::path> out;
  std::error_code error;
  // Errors go to the code instead of being thrown: an unreadable directory gives an empty list.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("match-") && name.ends_with(".jsonl")) out.push_back(it->path());
  }
  // Directory iteration has no set order, and TrimTo needs the oldest first.
  std::sort(out.begin(), out.end());
  return out;
}

// Adding keep to i avoids an unsigned size - keep, which would wrap for short lists: with 22 files
// and keep 20, indices 0 and 1 go; with 5 files, none do.
void TrimTo(const fs::path& directory, std::size_t keep) {
  auto files = RecordingsIn(directory);
  std::error_code error;
  for (std::size_t i = 0; i + keep < files.size(); ++i) fs::remove(files[i], error);
}

std::string TypeOf(const std::string& text) {
  // Only "game_ended" matters here: anything else skips the parse.
  if (text.find(protocol::kGameEnded) == std::string::npos) return {};
  // The search can also hit inside some other member, so the parsed type decides. Text that does
  // not parse gives an empty type.
  try {
    auto message = engine::json::ParseJson(text);
    if (auto it = message.find(protocol::kType); message.is_object() && it != message.end() && it->is_string())
      return it->get<std::string>();
  } catch (const std::exception&) {
  }
  return {};
}

std::string ProductIdOf(const engine::content::Asset* asset) { return asset ? asset->Name() : std::string(); }

RecordingHeader CurrentHeader() {
  RecordingHeader header;
  if (const auto& user = TarkamonClient::User()) {
    header.UserId = user->Account.UserId;
    header.DisplayName = user->Profile.DisplayName;
  }
  // An id that is empty is left out of the header altogether; ReplayLink fills the gap with a
  // default.
  const auto put = [&](const char* key, const std::string& id) {
    if (!id.empty()) header.Appearance[key] = id;
  };
  put("flag", ProductIdOf(PlayerVisualCache::Flag().get()));
  put("flag_base", ProductIdOf(PlayerVisualCache::FlagBase().get()));
  put("castle", ProductIdOf(PlayerVisualCache::Castle().get()));
  if (const GameSession* session = GameSession::Instance())
    if (const MatchedPlayer* opponent = session->MatchedPlayer()) {
      header.Opponent.DisplayName = opponent->DisplayName;
      header.Opponent.UserID = opponent->UserID;
      header.Opponent.Appearance = opponent->Appearance;
      header.Opponent.IsBot = opponent->IsBot;
      header.Opponent.Score = opponent->Score;
      header.Opponent.IsReconnect = opponent->IsReconnect;
    }
  header.StartedAt =
      fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::floor<std::chrono::seconds>(engine::Time::UtcNow()));
  return header;
}

// Dropping the stream makes Write ignore outbound texts; the next inbound text tries Begin again.
void Fail(State& s, const std::string& what) {
  if (!s.failedLogged) engine::log::Warning("[Record] The match is not recorded: {}", what);
  s.failedLogged = true;
  s.out.reset();
}

bool Begin(State& s) {
  RecordingHeader header = CurrentHeader();
  // A match without a signed-in player (a developer's canned match) is nobody's to look back at.
  if (header.UserId.empty()) return false;
  std::error_code error;
  // The error is not looked at here: a directory that could not be made shows when the stream
  // fails to open.
  fs::create_directories(s.directory, error);
  const auto now = std::chrono::floor<std::chrono::milliseconds>(engine::Time::UtcNow());
  const std::string stamp = fmt::format("{:%Y%m%d-%H%M%S}", now);
  fs::path file;
  // The counter separates recordings with the same stamp: the first gets 000, the next 001.
  for (int n = 0; n < 1000; ++n) {
    file = s.directory / fmt::format("match-{}-{:03}.jsonl", stamp, n);
    if (!fs::exists(file, error)) break;
  }
  s.out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
  if (!*s.out) {
    Fail(s, "'" + file.string() + "' cannot be written");
    return false;
  }
  s.file = file;
  s.endRaised = false;
  s.startTime = engine::Time::UnscaledTime();
  *s.out << HeaderLine(header) << '\n';
  s.out->flush();
  // Trimmed once the new file exists, so it counts towards kKept: with 20 older files it is the
  // 21st, and the oldest goes.
  TrimTo(s.directory, MatchRecorder::kKept);
  return true;
}

void Write(State& s, Direction dir, const std::string& text) {
  if (!s.out) return;
  if (text.size() > kMaxTextBytes) return;  // the dispatcher refuses it anyway; a replay would stop at it
  // Clamped at zero because ParseMessageLine refuses negative times.
  RecordedMessage message{std::max(0.0, engine::Time::UnscaledTime() - s.startTime), dir, text};
  *s.out << MessageLine(message) << '\n';
  s.out->flush();
  if (!*s.out) Fail(s, "writing '" + s.file.string() + "' failed");
}

}  // namespace

void MatchRecorder::Enable(const fs::path& directory) { S().directory = directory; }

// The match is ended first, so no stream stays open once the empty directory turns the hooks off.
void MatchRecorder::Disable() {
  EndMatch();
  S().directory.clear();
}

bool MatchRecorder::Enabled() { return !S().directory.empty(); }

void MatchRecorder::NoteInbound(const std::string& text) {
  State& s = S();
  if (s.directory.empty()) return;
  if (!s.out && !Begin(s)) return;
  Write(s, Direction::In, text);
  // Write may have dropped the stream through Fail, so it is tested again before the end is
  // announced.
  if (s.out && !s.endRaised && TypeOf(text) == protocol::kGameEnded) {
    s.endRaised = true;
    // A copy, because a listener may call EndMatch, which clears s.file while the event still
    // refers to its argument.
    const fs::path file = s.file;
    s.ended.Raise(file);
  }
}

void MatchRecorder::NoteOutbound(const std::string& text) {
  State& s = S();
  if (s.directory.empty()) return;
  Write(s, Direction::Out, text);
}

void MatchRecorder::EndMatch() {
  State& s = S();
  s.out.reset();
  s.file.clear();
}

fs::path MatchRecorder::CurrentFile() { return S().file; }

engine::Sink<const fs::path&>& MatchRecorder::OnMatchEnded() { return S().ended; }

}  // namespace Tarkamon::record
