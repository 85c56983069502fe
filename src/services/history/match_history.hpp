// The player's last matches, newest first: one row per ended match with its summary and the name of its
// recording, in "<data dir>/history.sqlite" (its own database, in WAL mode). Add inserts the row and trims the
// table to kKept in one transaction, so a client killed while writing loses at most the match being written and
// never an earlier one. A row keeps its summary when its recording is gone (recordings are trimmed on their own).
//
// Opening a file that is not a history database, or a disk that refuses the write, is logged and leaves the
// history as it was: nothing here throws. Main loop only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "game/record/match_review.hpp"

struct sqlite3;

namespace Tarkamon::history {

inline constexpr std::size_t kKept = 20;

struct HistoryRow {
  std::int64_t Id = 0;
  record::MatchSummary Summary;
  std::string Recording;  // the recording's file name in the recordings directory
};

class MatchHistory {
 public:
  explicit MatchHistory(std::filesystem::path databaseFile);
  ~MatchHistory();
  MatchHistory(const MatchHistory&) = delete;
  MatchHistory& operator=(const MatchHistory&) = delete;

  bool IsOpen() const { return db != nullptr; }
  bool Add(const record::MatchSummary& summary, const std::string& recordingName);
  std::vector<HistoryRow> Rows() const;  // newest first, at most kKept

 private:
  ::sqlite3* db = nullptr;
};

// The data directory's history and recordings.
std::filesystem::path DefaultDatabase();
std::filesystem::path RecordingsDirectory();

// Writes each recorded match into the history as it ends: the application keeps the connection for the run.
[[nodiscard]] engine::ScopedConnection RecordEndedMatches();

}  // namespace Tarkamon::history
