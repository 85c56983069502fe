#include "server/storage/database.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log/log.hpp"
#include "server/storage/migrations.hpp"

namespace tarkamon::server::storage {

// --- Query ---------------------------------------------------------------------------------------------------

Query::Query(Database& db, sqlite3_stmt* statement, CachedStatement* slot)
    : db(&db), statement(statement), slot(slot) {}

Query::Query(Query&& other) noexcept : db(other.db), statement(other.statement), slot(other.slot) {
  other.statement = nullptr;
}

Query::~Query() {
  if (!statement) return;
  if (slot) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    slot->inUse = false;
  } else {
    sqlite3_finalize(statement);
  }
}

Query& Query::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) db->Throw("bind");
  return *this;
}

Query& Query::Bind(int index, std::string_view value) {
  if (sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    db->Throw("bind");
  return *this;
}

Query& Query::Bind(int index, std::span<const std::uint8_t> blob) {
  if (sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    db->Throw("bind");
  return *this;
}

Query& Query::BindNull(int index) {
  if (sqlite3_bind_null(statement, index) != SQLITE_OK) db->Throw("bind");
  return *this;
}

bool Query::Step() {
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db->Throw("step");
}

void Query::Run() {
  while (Step()) {
  }
}

std::int64_t Query::Int(int column) const { return sqlite3_column_int64(statement, column); }

std::string Query::Text(int column) const {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::vector<std::uint8_t> Query::Blob(int column) const {
  auto data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  int size = sqlite3_column_bytes(statement, column);
  if (!data || size <= 0) return {};
  return std::vector<std::uint8_t>(data, data + size);
}

bool Query::IsNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

bool DatabaseError::DiskFull() const { return (code & 0xff) == SQLITE_FULL; }

// --- Database ------------------------------------------------------------------------------------------------

namespace {

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
  auto dir = file.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// Why the database cannot be written where it is, when that is the reason: its directory (where SQLite keeps the
// WAL next to it) or the file itself refuses writing. Empty when both are writable.
std::string WhyNotWritable(const std::filesystem::path& file) {
  auto dir = DirectoryOf(file);
  auto refusal = [](int error) { return error == EROFS ? "on a read-only file system" : "read-only for this user"; };
  if (::access(dir.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    return fmt::format("the directory {} is {} ({}): the database {} and its WAL are kept there", dir.string(),
                       refusal(errno), std::strerror(errno), file.string());
  if (::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    return fmt::format("the database {} is {} ({})", file.string(), refusal(errno), std::strerror(errno));
  return {};
}

// The database holds phone numbers and token hashes: only its owner reads it. SQLite gives the WAL and the
// shared-memory file the database's own mode.
void KeepPrivate(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno != EEXIST) return;  // SQLite's own open reports what is wrong
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto path = file.string() + suffix;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 077) == 0) continue;
    if (::chmod(path.c_str(), st.st_mode & 0700) == 0)
      engine::log::Info("[storage] {} was readable by others: now by its owner only", path);
  }
}

}  // namespace

Database::Database(const std::filesystem::path& file) {
  KeepPrivate(file);
  int rc = sqlite3_open_v2(file.string().c_str(), &handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close(handle);
    handle = nullptr;
    auto why = WhyNotWritable(file);
    throw DatabaseError(why.empty() ? fmt::format("cannot open the database {}: {}", file.string(), message)
                                    : "cannot open the database: " + why,
                        rc);
  }
  try {
    sqlite3_busy_timeout(handle, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // A committed purchase must survive a crash of the machine, not only of the process.
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    Migrate();
  } catch (const DatabaseError& e) {
    sqlite3_close(handle);
    handle = nullptr;
    auto why = WhyNotWritable(file);
    if (why.empty()) throw;
    throw DatabaseError("cannot open the database: " + why, e.SqliteCode());
  } catch (...) {
    sqlite3_close(handle);
    handle = nullptr;
    throw;
  }
}

Database::~Database() {
  for (auto& [sql, cached] : statements) sqlite3_finalize(cached.statement);
  if (handle) sqlite3_close(handle);
}

Query Database::Prepare(std::string_view sql) {
  auto it = statements.find(sql);
  if (it != statements.end() && !it->second.inUse) {
    it->second.inUse = true;
    return Query(*this, it->second.statement, &it->second);
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
    Throw("prepare");
  if (it != statements.end()) return Query(*this, statement, nullptr);  // the cached one is busy: a private copy
  auto& slot = statements.emplace(std::string(sql), CachedStatement{statement, true}).first->second;
  return Query(*this, statement, &slot);
}

void Database::Exec(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  if (sqlite3_exec(handle, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError("database exec failed: " + message, sqlite3_extended_errcode(handle));
  }
}

int Database::Changes() const { return sqlite3_changes(handle); }

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(handle); }

bool Database::InTransaction() const { return sqlite3_get_autocommit(handle) == 0; }

int Database::SchemaVersion() {
  auto q = Prepare("PRAGMA user_version");
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

void Database::Migrate() {
  int current = SchemaVersion();
  for (const auto& migration : Migrations()) {
    if (migration.Number <= current) continue;
    Transaction tx(*this);
    Exec(migration.Sql);
    // PRAGMA takes no bound parameters; the number is our own constant.
    Exec(fmt::format("PRAGMA user_version = {}", migration.Number));
    tx.Commit();
    engine::log::Info("[storage] applied migration {} ({})", migration.Number, migration.Name);
    current = migration.Number;
  }
}

void Database::Throw(std::string_view what) const {
  throw DatabaseError(fmt::format("database {} failed: {}", what, sqlite3_errmsg(handle)),
                      sqlite3_extended_errcode(handle));
}

// --- Transaction ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db(db) { db.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // SQLite has rolled back already after some failures (a full disk): there is nothing left to undo.
  if (done || !db.InTransaction()) return;
  try {
    db.Exec("ROLLBACK");
  } catch (const std::exception& e) {
    engine::log::Error("[storage] rollback failed: {}", e.what());
  }
}

void Transaction::Commit() {
  db.Exec("COMMIT");
  done = true;
}

}  // namespace tarkamon::server::storage
