#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "support/temp_dir.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Files in dir whose name starts with prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  return found;
}

}  // namespace

TEST(SqliteKeyValueStore, WritesSurviveClosingAndReopening) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  {
    SqliteKeyValueStore store(file);
    EXPECT_TRUE(store.Persistent());
    store.SetString("tarkamon_player_token", "tok-1");
    store.SetInt("music", 0);
    store.SetInt("level", 12);
    store.SetString("level", "now a string");
    store.DeleteKey("music");
  }
  SqliteKeyValueStore store(file);
  EXPECT_EQ(store.GetString("tarkamon_player_token"), "tok-1");
  EXPECT_FALSE(store.HasKey("music"));
  EXPECT_EQ(store.GetInt("level", -1), -1);
  EXPECT_EQ(store.GetString("level"), "now a string");
}

TEST(SqliteKeyValueStore, TheFileHoldingTheTokenIsReadableByItsOwnerOnly) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  SqliteKeyValueStore store(file);
  store.SetString("tarkamon_player_token", "tok-1");
  namespace fs = std::filesystem;
  for (const auto& f : {file, fs::path(file.string() + "-wal")}) {
    ASSERT_TRUE(fs::exists(f)) << f;
    auto p = fs::status(f).permissions();
    EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << f;
  }
}

TEST(SqliteKeyValueStore, AWriteSurvivesAProcessThatDiesRightAfterIt) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* store = new SqliteKeyValueStore(file);  // never closed: the process ends without any clean-up
    store->SetString("tarkamon_player_token", "written-before-exit");
    store->SetInt("Tuturial", 1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  SqliteKeyValueStore store(file);
  EXPECT_EQ(store.GetString("tarkamon_player_token"), "written-before-exit");
  EXPECT_EQ(store.GetInt("Tuturial"), 1);
}

TEST(SqliteKeyValueStore, AWriteIsOnDiskBeforeTheStoreCloses) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  SqliteKeyValueStore writer(file);
  writer.SetString("ga_user_id", "g-7");
  // A second connection sees the committed write while the first is still open.
  SqliteKeyValueStore reader(file);
  EXPECT_EQ(reader.GetString("ga_user_id"), "g-7");
}

TEST(SqliteKeyValueStore, GarbageFileIsKeptAsideAndTheStoreStartsEmpty) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  const std::string garbage(8192, '\x5a');
  WriteBytes(file, garbage);
  WriteBytes(dir.Path() / "settings.db-wal", "not a wal either");
  fs::path aside;
  {
    log::CaptureSink capture;
    SqliteKeyValueStore store(file);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "[Settings] The settings file"));
    EXPECT_TRUE(capture.Contains(log::Level::Error, file.string()));
    EXPECT_TRUE(store.Persistent());

    aside = store.MovedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), dir.Path());
    EXPECT_EQ(aside.filename().string().rfind("settings.db.corrupt-", 0), 0u) << aside;
    EXPECT_TRUE(ReadBytes(aside) == garbage);
    EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "not a wal either");

    EXPECT_FALSE(store.HasKey("anything"));
    store.SetString("tarkamon_player_token", "fresh");
    store.SetInt("Tuturial", 1);
  }
  log::CaptureSink capture;
  SqliteKeyValueStore reopened(file);
  EXPECT_EQ(capture.Count(log::Level::Error, "[Settings]"), 0);
  EXPECT_TRUE(reopened.MovedAside().empty());
  EXPECT_EQ(reopened.GetString("tarkamon_player_token"), "fresh");
  EXPECT_EQ(reopened.GetInt("Tuturial"), 1);
  // The kept file and its WAL are still there after the new store used the old name.
  auto kept = FilesStartingWith(dir.Path(), "settings.db.corrupt-");
  EXPECT_NE(std::find(kept.begin(), kept.end(), aside), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), fs::path(aside.string() + "-wal")), kept.end());
}

TEST(SqliteKeyValueStore, DamagedPagesAreFoundAndTheFileKeptAside) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  {
    SqliteKeyValueStore store(file);
    for (int i = 0; i < 400; ++i) store.SetString("key-" + std::to_string(i), std::string(100, 'v'));
  }
  RunSql(file, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Overwrite the second page, keeping the valid header of the first.
  for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteBytes(file, bytes);

  log::CaptureSink capture;
  SqliteKeyValueStore store(file);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "[Settings] The settings file"));
  ASSERT_FALSE(store.MovedAside().empty());
  EXPECT_TRUE(ReadBytes(store.MovedAside()) == bytes) << "the damaged file was changed";
  EXPECT_FALSE(store.HasKey("key-1"));
  store.SetInt("sfx", 1);
  EXPECT_EQ(store.GetInt("sfx"), 1);
}

TEST(SqliteKeyValueStore, ADatabaseOfAnotherShapeIsKeptAsideNotAltered) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  RunSql(file, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('x', 'y');");
  log::CaptureSink capture;
  SqliteKeyValueStore store(file);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "[Settings]"));
  ASSERT_FALSE(store.MovedAside().empty());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.MovedAside().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT name, data FROM settings", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
}

TEST(SqliteKeyValueStore, TwoBrokenFilesInOneSecondGetDistinctNames) {
  testing_support::TempDir dir;
  auto file = dir.Path() / "settings.db";
  WriteBytes(file, "first garbage");
  fs::path first = SqliteKeyValueStore(file).MovedAside();
  WriteBytes(file, "second garbage");
  fs::path second = SqliteKeyValueStore(file).MovedAside();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadBytes(first), "first garbage");
  EXPECT_EQ(ReadBytes(second), "second garbage");
}

TEST(SqliteKeyValueStore, NoUsableLocationKeepsValuesInMemoryAndSaysSo) {
  testing_support::TempDir dir;
  WriteBytes(dir.Path() / "plain-file", "x");
  auto file = dir.Path() / "plain-file" / "settings.db";  // its parent is a file, not a directory
  log::CaptureSink capture;
  SqliteKeyValueStore store(file);
  EXPECT_FALSE(store.Persistent());
  EXPECT_TRUE(capture.Contains(log::Level::Error, "settings will last only until the program ends"));
  EXPECT_TRUE(store.MovedAside().empty());
  store.SetString("tarkamon_player_token", "t");
  store.SetInt("level", 2);
  EXPECT_EQ(store.GetString("tarkamon_player_token"), "t");
  EXPECT_EQ(store.GetInt("level"), 2);
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("level"));
  EXPECT_EQ(ReadBytes(dir.Path() / "plain-file"), "x");
}

TEST(SqliteKeyValueStore, StoredValuesNeverReachTheLog) {
  testing_support::TempDir dir;
  log::CaptureSink capture;
  {
    SqliteKeyValueStore store(dir.Path() / "settings.db");
    store.SetString("tarkamon_player_token", "secret-token-123");
    (void)store.GetString("tarkamon_player_token");
  }
  EXPECT_FALSE(capture.Contains("secret-token-123"));
}

// --- A file that cannot be opened, a disk that refuses writes ------------------------------------------------

namespace {

// Runs body in a child process and returns its exit code (or 100 + the signal that ended it). A child is needed to
// take a user's view of a file (dropping root) or to bound what the process may write.
int InChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

constexpr uid_t kNobody = 65534;

}  // namespace

// The file of another user (root's, read by "nobody"; or an unreadable file when not root) opens for nobody: the
// store must leave it exactly where and as it is, say so, and keep this run's values in memory.
TEST(SqliteKeyValueStore, AFileThatCannotBeOpenedIsLeftAloneAndTheRunGoesOnInMemory) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "settings.db";
  {
    SqliteKeyValueStore owner(file);
    owner.SetString("tarkamon_player_token", "the-guest's-token");
  }
  RunSql(file, "PRAGMA wal_checkpoint(TRUNCATE);");
  const std::string before = ReadBytes(file);
  fs::permissions(dir.Path(), fs::perms::all);  // the other user may enter the directory, not open the file
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  if (geteuid() != 0) fs::permissions(file, fs::perms::none, fs::perm_options::replace);

  const int result = InChild([&] {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 10;
    log::CaptureSink capture;
    SqliteKeyValueStore store(file);
    if (store.Persistent()) return 11;
    if (store.Trouble() != StoreTrouble::NotOpened) return 12;
    if (!store.MovedAside().empty()) return 13;
    if (!capture.Contains(log::Level::Error, "settings will last only until the program ends")) return 14;
    store.SetString("tarkamon_player_token", "in-memory");
    if (store.GetString("tarkamon_player_token") != "in-memory") return 15;
    return 0;
  });
  EXPECT_EQ(result, 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.corrupt-").empty());
  ASSERT_TRUE(fs::exists(file));
  EXPECT_TRUE(ReadBytes(file) == before) << "the file was changed";
  EXPECT_EQ(SqliteKeyValueStore(file).GetString("tarkamon_player_token"), "the-guest's-token");
}

// Root opens any file; a directory in the file's place is the one thing nobody can open as a database.
TEST(SqliteKeyValueStore, ADirectoryInTheFilesPlaceIsNotMovedAside) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "settings.db";
  fs::create_directory(file);
  WriteBytes(file / "inside", "kept");
  log::CaptureSink capture;
  SqliteKeyValueStore store(file);
  EXPECT_FALSE(store.Persistent());
  EXPECT_EQ(store.Trouble(), StoreTrouble::NotOpened);
  EXPECT_TRUE(store.MovedAside().empty());
  EXPECT_TRUE(FilesStartingWith(dir.Path(), "settings.db.corrupt-").empty());
  EXPECT_EQ(ReadBytes(file / "inside"), "kept");
}

TEST(SqliteKeyValueStore, AStoreThatOpenedWellHasNoTrouble) {
  testing_support::TempDir dir;
  SqliteKeyValueStore store(dir.Path() / "settings.db");
  store.SetInt("music", 1);
  EXPECT_EQ(store.Trouble(), StoreTrouble::None);
  WriteBytes(dir.Path() / "garbage.db", std::string(8192, 'g'));
  SqliteKeyValueStore replaced(dir.Path() / "garbage.db");  // set aside and started afresh: nothing is lost now
  EXPECT_EQ(replaced.Trouble(), StoreTrouble::None);
}

// A full disk, made by a file-size limit that the next write passes: the write and everything the file held stay
// readable for the run, the store says so, and the file keeps what it had.
TEST(SqliteKeyValueStore, AWriteTheDiskRefusesMovesTheRunToMemoryWithNothingLost) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "settings.db";
  {
    SqliteKeyValueStore store(file);
    store.SetString("ga_user_id", "g-1");
    store.SetInt("Tuturial", 1);
  }
  RunSql(file, "PRAGMA wal_checkpoint(TRUNCATE);");
  const int result = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    log::CaptureSink capture;
    SqliteKeyValueStore store(file);
    if (!store.Persistent()) return 10;
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
    store.SetString("tarkamon_player_token", std::string(8000, 't'));
    if (store.Trouble() != StoreTrouble::WriteFailed) return 12;
    if (!capture.Contains(log::Level::Error, "The disk refused a write")) return 13;
    if (store.GetString("tarkamon_player_token") != std::string(8000, 't')) return 14;
    if (store.GetString("ga_user_id") != "g-1" || store.GetInt("Tuturial") != 1) return 15;
    store.DeleteKey("ga_user_id");
    if (store.HasKey("ga_user_id")) return 16;
    return 0;
  });
  EXPECT_EQ(result, 0);
  SqliteKeyValueStore reopened(file);
  EXPECT_EQ(reopened.Trouble(), StoreTrouble::None);
  EXPECT_EQ(reopened.GetString("ga_user_id"), "g-1");
  EXPECT_FALSE(reopened.HasKey("tarkamon_player_token"));
}
