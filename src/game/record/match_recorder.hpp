// Records every match the client plays: the texts the match dispatcher received and the action sender sent, each
// with the frame time (the engine's unscaled clock, virtual in tests) since the recording began, one JSON line
// each (recording_format.hpp) into "<directory>/match-<UTC time>.jsonl". Off until the application enables it with
// a directory; a replay leaves it off, so playing a recording back never records.
//
// A recording begins at the first text the dispatcher hands over while none is open, with the local player and
// the matchmaker's opponent in its header, and ends when the dispatcher goes (EndMatch). Each line is flushed as
// it is written, so a killed client keeps its recording up to the kill. The moment "game_ended" is written,
// OnMatchEnded is raised with the file (the match history writes its row then). Beginning a recording removes the
// oldest ones beyond kKept. A file that cannot be written is logged once and the match is simply not recorded.
// Main loop only; the state is a part of the current session.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/event.hpp"

namespace Tarkamon::record {

class MatchRecorder {
 public:
  static constexpr std::size_t kKept = 20;

  static void Enable(const std::filesystem::path& directory);
  static void Disable();
  static bool Enabled();

  // The hooks: the dispatcher's inbound texts, the action sender's outbound ones, the dispatcher's end.
  static void NoteInbound(const std::string& text);
  static void NoteOutbound(const std::string& text);
  static void EndMatch();

  // The file being written; empty when none is.
  static std::filesystem::path CurrentFile();

  // The recording's file, once its "game_ended" is written.
  static engine::Sink<const std::filesystem::path&>& OnMatchEnded();
};

}  // namespace Tarkamon::record
