// The backend's SQLite database: one connection in WAL mode, numbered schema migrations applied on open, cached
// prepared statements with bound parameters only, and transactions that roll back unless committed.
//
// Threads: the connection is shared; every operation of a caller runs under Lock(), held for the whole operation
// (its reads and its one transaction), so operations never interleave.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarkamon::server::storage {

class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& what, int sqliteCode = 0) : std::runtime_error(what), code(sqliteCode) {}
  // SQLite's (extended) result code; 0 when the failure is not SQLite's.
  int SqliteCode() const { return code; }
  // The disk (or the database's size limit) is full: the call may succeed later, nothing is wrong with it.
  bool DiskFull() const;

 private:
  int code = 0;
};

class Database;
struct CachedStatement;

// A statement in use; hands its cached statement back (reset, bindings cleared) when it ends. Parameter and
// column indexes start at 1 and 0 as in SQLite.
class Query {
 public:
  Query(Query&& other) noexcept;
  Query& operator=(Query&&) = delete;
  ~Query();

  Query& Bind(int index, std::int64_t value);
  Query& Bind(int index, std::string_view value);
  Query& Bind(int index, std::span<const std::uint8_t> blob);
  Query& BindNull(int index);
  Query& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Query& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  Query& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }

  // Advances to the next row; false when there is none. A failure raises DatabaseError.
  bool Step();
  // Steps to the end; for statements that return no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  friend class Database;
  Query(Database& db, sqlite3_stmt* statement, CachedStatement* slot);

  Database* db;
  sqlite3_stmt* statement;
  CachedStatement* slot;  // null for a private statement, finalised at the end
};

struct CachedStatement {
  sqlite3_stmt* statement = nullptr;
  bool inUse = false;
};

class Database {
 public:
  // Opens (creating it when missing, readable by its owner only) and migrates the database; DatabaseError when it
  // cannot, naming the directory when it is read-only. An existing file readable by others is made owner-only (the
  // WAL and the shared-memory file take the database's mode).
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex); }

  Query Prepare(std::string_view sql);
  // Runs statements without parameters (schema, pragmas).
  void Exec(std::string_view sql);
  // Rows changed by the last statement.
  int Changes() const;
  std::int64_t LastInsertId() const;
  // The number of the last migration applied.
  int SchemaVersion();
  // Whether a transaction is open (SQLite ends one itself on some failures, a full disk among them).
  bool InTransaction() const;

 private:
  friend class Query;
  void Migrate();
  [[noreturn]] void Throw(std::string_view what) const;

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  sqlite3* handle = nullptr;
  std::mutex mutex;
  std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> statements;
};

// BEGIN IMMEDIATE on creation; rolled back when it ends without Commit(), so a failure at any step leaves the
// database as it was.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

 private:
  Database& db;
  bool done = false;
};

}  // namespace tarkamon::server::storage
