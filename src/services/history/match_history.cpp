/*
 * Match summaries are kept in a small SQLite table that Add writes and Rows reads back. The
 * constructor opens and prepares the database, and on failure leaves db null, which Add and Rows
 * check before doing anything. RecordEndedMatches ties this to the recorder: when a match ends,
 * its file is read, summarised and added through a short-lived MatchHistory.
 */
#include "services/history/match_history.hpp"

#include <sqlite3.h>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"
#include "game/record/match_recorder.hpp"
#include "game/record/recording_format.hpp"

namespace Tarkamon::history {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS matches ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " started_at TEXT NOT NULL, opponent TEXT NOT NULL, result TEXT NOT NULL,"
    " my_score INTEGER NOT NULL, opponent_score INTEGER NOT NULL,"
    " my_tiles INTEGER NOT NULL, opponent_tiles INTEGER NOT NULL,"
    " recording TEXT NOT NULL)";

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  engine::log::Warning("[History] '{}' failed: {}", sql, error ? error : "unknown");
  // sqlite3_exec allocates the message, so it has to be released with sqlite3_free, which accepts
  // null.
  sqlite3_free(error);
  return false;
}

// A prepared statement that finalises itself.
struct Statement {
  // Stays null when preparing fails, so callers test s before binding or stepping. Bind indexes
  // start at 1, while column indexes start at 0.
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      engine::log::Warning("[History] cannot prepare a statement: {}", sqlite3_errmsg(db));
      s = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(s); }
  void Text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so v need not outlive the call.
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(s, i, v); }
  std::string ColumnText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // A NULL column yields a null pointer and becomes an empty string. The byte count is asked for
    // after the text, so it measures the UTF-8 form.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
  }
};

}  // namespace

MatchHistory::MatchHistory(std::filesystem::path file) {
  std::error_code error;
  // The error_code overload reports a failure without throwing; a directory that could not be made
  // then shows up as a failed open.
  std::filesystem::create_directories(file.parent_path(), error);
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
    engine::log::Warning("[History] '{}' cannot be opened: {}", file.string(), db ? sqlite3_errmsg(db) : "no memory");
    // A failed open usually still yields a handle, which carries the error message and must be
    // closed.
    sqlite3_close(db);
    db = nullptr;
    return;
  }
  // Waits up to 2 seconds for another connection's lock before giving up; set first so that the
  // statements below benefit too.
  sqlite3_busy_timeout(db, 2000);
  // WAL with full syncs: a committed row survives a killed process, and a half-written one never shows.
  if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL") || !Exec(db, kSchema)) {
    sqlite3_close(db);
    db = nullptr;
  }
}

MatchHistory::~MatchHistory() { sqlite3_close(db); }

bool MatchHistory::Add(const record::MatchSummary& summary, const std::string& recordingName) {
  // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
  // halfway through. If it fails no transaction is open, and there is nothing to roll back.
  if (!db || !Exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = false;
  {
    // The enclosing block finalises both statements before COMMIT or ROLLBACK runs.
    Statement insert(db,
                     "INSERT INTO matches (started_at, opponent, result, my_score, opponent_score, my_tiles, "
                     "opponent_tiles, recording) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (insert.s) {
      insert.Text(1, summary.StartedAt);
      insert.Text(2, summary.Opponent);
      insert.Text(3, summary.Result);
      insert.Int(4, summary.MyScore);
      insert.Int(5, summary.OpponentScore);
      insert.Int(6, summary.MyTiles);
      insert.Int(7, summary.OpponentTiles);
      insert.Text(8, recordingName);
      ok = sqlite3_step(insert.s) == SQLITE_DONE;
    }
    // Runs after the insert so that the new row counts among the newest. With kKept at 20 and 20
    // rows stored, the insert makes 21 and this deletes the one with the lowest id.
    Statement trim(db, "DELETE FROM matches WHERE id NOT IN (SELECT id FROM matches ORDER BY id DESC LIMIT ?1)");
    if (ok && trim.s) {
      trim.Int(1, static_cast<std::int64_t>(kKept));
      ok = sqlite3_step(trim.s) == SQLITE_DONE;
    } else {
      ok = false;
    }
  }
  if (ok) ok = Exec(db, "COMMIT");
  if (!ok) {
    engine::log::Warning("[History] the match against '{}' is not kept: {}", summary.Opponent, sqlite3_errmsg(db));
    // Undoes the insert as well when only the trim or the commit failed, so the table is left as
    // it was.
    Exec(db, "ROLLBACK");
  }
  return ok;
}

std::vector<HistoryRow> MatchHistory::Rows() const {
  std::vector<HistoryRow> rows;
  if (!db) return rows;
  Statement select(db,
                   "SELECT id, started_at, opponent, result, my_score, opponent_score, my_tiles, opponent_tiles, "
                   "recording FROM matches ORDER BY id DESC LIMIT ?1");
  if (!select.s) return rows;
  select.Int(1, static_cast<std::int64_t>(kKept));
  while (sqlite3_step(select.s) == SQLITE_ROW) {
    HistoryRow row;
    row.Id = sqlite3_column_int64(select.s, 0);
    row.Summary.StartedAt = select.ColumnText(1);
    row.Summary.Opponent = select.ColumnText(2);
    row.Summary.Result = select.ColumnText(3);
    row.Summary.MyScore = sqlite3_column_int(select.s, 4);
    row.Summary.OpponentScore = sqlite3_column_int(select.s, 5);
    row.Summary.MyTiles = sqlite3_column_int(select.s, 6);
    row.Summary.OpponentTiles = sqlite3_column_int(select.s, 7);
    row.Recording = select.ColumnText(8);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::filesystem::path DefaultDatabase() { return engine::paths::DataDirectory() / "history.sqlite"; }
std::filesystem::path RecordingsDirectory() { return engine::paths::DataDirectory() / "recordings"; }

engine::ScopedConnection RecordEndedMatches() {
  return record::MatchRecorder::OnMatchEnded().Connect([](const std::filesystem::path& file) {
    const record::Recording recording = record::ReadRecordingFile(file);
    // The database is opened for this one match and closed when the handler returns. Add's result
    // can be ignored because failures are logged where they occur. Only the file name is stored,
    // not the full path.
    MatchHistory history(DefaultDatabase());
    history.Add(record::SummaryOf(recording), file.filename().string());
  });
}

}  // namespace Tarkamon::history
