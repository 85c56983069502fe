#include "server/storage/database.hpp"

#include <fmt/core.h>
#include <sqlite3.h>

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

// --- Database ------------------------------------------------------------------------------------------------

Database::Database(const std::filesystem::path& file) {
  int rc = sqlite3_open_v2(file.string().c_str(), &handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close(handle);
    handle = nullptr;
    throw DatabaseError(fmt::format("cannot open the database {}: {}", file.string(), message));
  }
  try {
    sqlite3_busy_timeout(handle, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // A committed purchase must survive a crash of the machine, not only of the process.
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    Migrate();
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
    throw DatabaseError("database exec failed: " + message);
  }
}

int Database::Changes() const { return sqlite3_changes(handle); }

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(handle); }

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
  throw DatabaseError(fmt::format("database {} failed: {}", what, sqlite3_errmsg(handle)));
}

// --- Transaction ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db(db) { db.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (done) return;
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
