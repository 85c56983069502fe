#include "server/storage/database.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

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

mode_t ModeOf(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 0777;
}

TEST(Database, ItsFilesAreReadableByTheirOwnerOnly) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "private.db";
  const mode_t oldMask = ::umask(022);
  {
    Database db(file);
    db.Exec("INSERT INTO reports (user_id, type, data, created_at) VALUES ('u', 'Bug', 'x', 1)");
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(file.string() + suffix), 0600u) << suffix;
  }
  // A database an earlier backend left readable by everyone is made private on open, its WAL with it.
  const auto old = dir.Path() / "old.db";
  { Database db(old); }
  ASSERT_EQ(::chmod(old.c_str(), 0644), 0);
  {
    Database db(old);
    db.Exec("INSERT INTO reports (user_id, type, data, created_at) VALUES ('u', 'Bug', 'x', 1)");
    EXPECT_EQ(ModeOf(old), 0600u);
    EXPECT_EQ(ModeOf(old.string() + "-wal"), 0600u);
  }
  ::umask(oldMask);
}

// Opens the database in a child process that cannot write the directory (as an unprivileged user when the tests
// run as root, for whom permissions do not apply); the refusal's message, or "" when it opened.
std::string RefusalToOpen(const std::filesystem::path& file) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string message;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) message = "cannot drop root";
    if (message.empty()) {
      try {
        Database db(file);
      } catch (const DatabaseError& e) {
        message = e.what();
      }
    }
    if (!message.empty()) (void)!::write(fds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return out;
}

TEST(Database, AReadOnlyDirectoryIsNamedAsSuch) {
  testing_support::TempDir dir;
  const auto locked = dir.Path() / "locked";
  std::filesystem::create_directories(locked);
  // Traversable by everyone, writable by nobody but root.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const auto file = locked / "server.db";
  auto message = RefusalToOpen(file);
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
  EXPECT_NE(message.find(locked.string()), std::string::npos) << message;
  EXPECT_EQ(message.find("unable to open database file"), std::string::npos) << message;
  ::chmod(locked.c_str(), 0755);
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
