#include "backend_records.hpp"

#include <sqlite3.h>

namespace standalone_test {

std::vector<std::vector<std::string>> BackendRecords::Rows(const std::string& sql,
                                                           const std::vector<std::string>& params) const {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return rows;
  }
  // The server writes at the same time: wait for its lock rather than fail.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    error = std::string("cannot prepare: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  for (std::size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(statement, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
  int rc = 0;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const unsigned char* text = sqlite3_column_text(statement, c);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) error = std::string("cannot read: ") + sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> BackendRecords::Accounts() const {
  std::vector<std::string> ids;
  for (const auto& row : Rows("SELECT user_id FROM accounts ORDER BY id", {})) ids.push_back(row[0]);
  return ids;
}

std::string BackendRecords::DisplayName(const std::string& userId) const {
  auto rows = Rows("SELECT display_name FROM profiles WHERE user_id = ?1", {userId});
  return rows.empty() ? std::string() : rows[0][0];
}

std::optional<PlayerStats> BackendRecords::Stats(const std::string& userId) const {
  auto rows = Rows("SELECT xp, score, win_count, loss_count, game_count FROM stats WHERE user_id = ?1", {userId});
  if (rows.empty()) return std::nullopt;
  const auto& r = rows[0];
  return PlayerStats{std::stoll(r[0]), std::stoll(r[1]), std::stoll(r[2]), std::stoll(r[3]), std::stoll(r[4])};
}

std::set<std::string> BackendRecords::LiveMatchPlayers(std::uint64_t matchId) const {
  std::set<std::string> players;
  for (const auto& row : Rows("SELECT user_id FROM live_match_players WHERE match_id = ?1", {std::to_string(matchId)}))
    players.insert(row[0]);
  return players;
}

int BackendRecords::Rewards(const std::string& userId) const {
  auto rows = Rows("SELECT COUNT(*) FROM rewards WHERE user_id = ?1", {userId});
  return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

}  // namespace standalone_test
