// A database written by an earlier backend takes the later steps on open and keeps what it holds: here a running
// match (its record and its players, which a restart resumes or refunds) across the step that stops match ids
// from being reused.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "server/storage/database.hpp"
#include "server/storage/migrations.hpp"
#include "support/temp_dir.hpp"

namespace tarkamon::server::storage {
namespace {

// Writes a database as the backend left it after step `version`: the steps up to it, nothing later, then `rows`.
void WriteAtVersion(const std::filesystem::path& file, int version, const std::string& rows) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &handle), SQLITE_OK);
  std::string sql = "PRAGMA foreign_keys=ON; BEGIN;";
  for (const auto& m : Migrations())
    if (m.Number <= version) sql += std::string(m.Sql);
  sql += "PRAGMA user_version = " + std::to_string(version) + ";" + rows + "COMMIT;";
  char* error = nullptr;
  int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(handle);
}

std::vector<std::string> Column(Database& db, const std::string& sql) {
  std::vector<std::string> out;
  auto q = db.Prepare(sql);
  while (q.Step()) out.push_back(q.Text(0));
  return out;
}

std::int64_t NewMatch(Database& db) {
  db.Exec("INSERT INTO live_matches (fee, state, created_at, updated_at) VALUES (50, '', 0, 0)");
  return db.LastInsertId();
}

TEST(Migration, ARunningMatchKeepsItsRecordAndPlayersAndLaterMatchesGetHigherIds) {
  testing_support::TempDir dir;
  auto file = dir.File("v2.db");
  // Two running matches; the one with the higher id had a third row above it that was settled already.
  WriteAtVersion(file, 2,
                 "INSERT INTO live_matches (id, fee, state, created_at, updated_at) VALUES "
                 "(3, 50, '', 10, 10), (7, 40, '{\"turn\":2}', 20, 30), (8, 50, '', 40, 40);"
                 "INSERT INTO live_match_players (match_id, user_id) VALUES (3, 'u1'), (7, 'u2'), (7, 'u3'), (8, 'u4');"
                 "DELETE FROM live_matches WHERE id = 8;");
  Database db(file);
  ASSERT_EQ(db.SchemaVersion(), Migrations().back().Number);

  EXPECT_EQ(Column(db,
                   "SELECT id || ' ' || fee || ' ' || state || ' ' || created_at || ' ' || updated_at "
                   "FROM live_matches ORDER BY id"),
            (std::vector<std::string>{"3 50  10 10", "7 40 {\"turn\":2} 20 30"}));
  EXPECT_EQ(Column(db, "SELECT match_id || ' ' || user_id FROM live_match_players ORDER BY match_id, user_id"),
            (std::vector<std::string>{"3 u1", "7 u2", "7 u3"}));
  EXPECT_TRUE(Column(db, "PRAGMA foreign_key_check").empty());
  EXPECT_TRUE(Column(db, "SELECT name FROM sqlite_temp_master").empty()) << "the copies are gone";

  // The id the settled match 8 had was reused by a version-2 database; what comes after the step starts above
  // the highest record present and never goes back.
  auto next = NewMatch(db);
  EXPECT_EQ(next, 8);
  db.Exec("DELETE FROM live_matches WHERE id = 8");
  EXPECT_EQ(NewMatch(db), 9);

  // The players still go with their match.
  db.Exec("DELETE FROM live_matches WHERE id = 7");
  EXPECT_EQ(Column(db, "SELECT user_id FROM live_match_players"), (std::vector<std::string>{"u1"}));
  EXPECT_THROW(db.Exec("INSERT INTO live_match_players (match_id, user_id) VALUES (70, 'u9')"), DatabaseError);
}

TEST(Migration, AnEmptyVersionTwoDatabaseTakesTheStepAndReopensWithoutIt) {
  testing_support::TempDir dir;
  auto file = dir.File("empty.db");
  WriteAtVersion(file, 2, "");
  std::int64_t first = 0;
  {
    Database db(file);
    EXPECT_EQ(db.SchemaVersion(), Migrations().back().Number);
    first = NewMatch(db);
    db.Exec("DELETE FROM live_matches");
  }
  Database again(file);
  EXPECT_EQ(again.SchemaVersion(), Migrations().back().Number);
  EXPECT_GT(NewMatch(again), first) << "the counter is kept across a restart";
}

TEST(Migration, APurchaseKeyOfAnEarlierBackendNamesTheEntryItBought) {
  testing_support::TempDir dir;
  auto file = dir.File("v3.db");
  WriteAtVersion(file, 3,
                 "INSERT INTO purchases (user_id, entry_id, price_type, price, created_at, purchase_key) VALUES "
                 "('u1', 'gold_500', 'ruby', 10, 5, 'k1'), ('u2', 'flag_2', 'gold', 300, 6, 'k1');"
                 "INSERT INTO purchase_keys (user_id, purchase_key, answer, created_at) VALUES "
                 "('u1', 'k1', '{}', 5), ('u2', 'k1', '{}', 6), ('u1', 'refused', '{}', 7);");
  Database db(file);
  EXPECT_EQ(Column(db,
                   "SELECT user_id || ' ' || purchase_key || ' ' || IFNULL(entry_id, '-') FROM purchase_keys "
                   "ORDER BY user_id, purchase_key"),
            (std::vector<std::string>{"u1 k1 gold_500", "u1 refused -", "u2 k1 flag_2"}));
}

}  // namespace
}  // namespace tarkamon::server::storage
