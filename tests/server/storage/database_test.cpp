#include "server/storage/database.hpp"

#include <gtest/gtest.h>

#include "server/storage/migrations.hpp"
#include "support/temp_dir.hpp"

namespace tarkamon::server::storage {
namespace {

int Count(Database& db, const char* table) {
  auto q = db.Prepare(std::string("SELECT COUNT(*) FROM ") + table);
  q.Step();
  return static_cast<int>(q.Int(0));
}

TEST(Database, OpensMigratedAndReopensWithoutMigratingAgain) {
  testing_support::TempDir dir;
  {
    Database db(dir.File("a.db"));
    EXPECT_EQ(db.SchemaVersion(), Migrations().back().Number);
    db.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, "u1")
        .Bind(2, "Bug")
        .Bind(3, "it broke")
        .Bind(4, std::int64_t{5})
        .Run();
  }
  Database again(dir.File("a.db"));
  EXPECT_EQ(again.SchemaVersion(), Migrations().back().Number);
  EXPECT_EQ(Count(again, "reports"), 1);
}

TEST(Database, TransactionWithoutCommitLeavesNothing) {
  testing_support::TempDir dir;
  Database db(dir.File("t.db"));
  auto insert = [&](const char* user) {
    db.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, 'Bug', '', 0)").Bind(1, user).Run();
  };
  try {
    Transaction tx(db);
    insert("u1");
    throw std::runtime_error("between two writes");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Count(db, "reports"), 0);
  {
    Transaction tx(db);
    insert("u2");
    tx.Commit();
  }
  EXPECT_EQ(Count(db, "reports"), 1);
}

TEST(Database, BoundTextIsDataNeverSql) {
  testing_support::TempDir dir;
  Database db(dir.File("b.db"));
  const std::string hostile = "x'); DROP TABLE reports; --";
  db.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, 'Bug', ?2, 0)")
      .Bind(1, hostile)
      .Bind(2, std::string("\0nul", 4))
      .Run();
  auto q = db.Prepare("SELECT user_id, data FROM reports");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.Text(0), hostile);
  EXPECT_EQ(q.Text(1), std::string("\0nul", 4));
}

TEST(Database, SameStatementTwiceAtOnceGetsAPrivateCopy) {
  testing_support::TempDir dir;
  Database db(dir.File("c.db"));
  for (int i = 0; i < 3; ++i)
    db.Prepare("INSERT INTO reports (user_id, type, data, created_at) VALUES (?1, 'Bug', '', 0)").Bind(1, i).Run();
  const char* sql = "SELECT user_id FROM reports ORDER BY id";
  auto outer = db.Prepare(sql);
  int pairs = 0;
  while (outer.Step()) {
    auto inner = db.Prepare(sql);
    while (inner.Step()) ++pairs;
  }
  EXPECT_EQ(pairs, 9);
  auto reused = db.Prepare(sql);
  EXPECT_TRUE(reused.Step()) << "the cached statement is reset when handed back";
}

TEST(Database, ConstraintViolationsRaise) {
  testing_support::TempDir dir;
  Database db(dir.File("d.db"));
  db.Exec("INSERT INTO accounts (user_id, is_guest, created_at) VALUES ('u1', 1, 0)");
  db.Exec("INSERT INTO wallets (user_id, gold, ruby, created_at) VALUES ('u1', 0, 0, 0)");
  EXPECT_THROW(db.Prepare("UPDATE wallets SET gold = gold - 1 WHERE user_id = 'u1'").Run(), DatabaseError);
  EXPECT_THROW(db.Prepare("UPDATE wallets SET gold = 2147483648 WHERE user_id = 'u1'").Run(), DatabaseError);
  EXPECT_THROW(db.Exec("INSERT INTO wallets (user_id, gold, ruby, created_at) VALUES ('nobody', 0, 0, 0)"),
               DatabaseError);
  EXPECT_THROW(Database(dir.Path() / "missing" / "x.db"), DatabaseError);
}

}  // namespace
}  // namespace tarkamon::server::storage
