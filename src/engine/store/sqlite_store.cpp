#include <fmt/chrono.h>
#include <fmt/core.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <mutex>
#include <system_error>

#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/clock.hpp"

namespace engine {
namespace {

constexpr int kIntKind = 0;
constexpr int kStringKind = 1;

// A failure with SQLite's code and text; only the code decides what happens next.
struct Failure {
  int code = SQLITE_OK;
  std::string message;
};

// Codes that say the file opened but its content is not a settings database: only such a file is set aside. A
// file that cannot be opened (permissions, another user's, a read-only disk, a directory), busy, locked, out of
// memory or a full disk are not faults of its content: moving it aside would not help and could orphan good data.
bool IsContentFault(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // an incompatible schema: the statements below cannot be prepared on it
      return true;
    default:
      return false;
  }
}

// Codes of a write the disk refused: later writes would fail the same way, so the run goes on in memory.
bool IsDiskRefusal(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
      return true;
    default:
      return false;
  }
}

// SQLite reads a null pointer as SQL NULL; an empty key or value is an empty text.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string UtcStamp() {
  return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(engine::Clock().UtcNow())));
}

}  // namespace

struct SqliteKeyValueStore::Impl {
  std::filesystem::path file;
  mutable std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  std::unique_ptr<MemoryKeyValueStore> memory;  // set when no file can be used
  StoreTrouble trouble = StoreTrouble::None;
  std::filesystem::path movedAside;

  ~Impl() { Close(); }

  Failure Fail() const { return {sqlite3_extended_errcode(db), sqlite3_errmsg(db)}; }

  void Close() {
    for (sqlite3_stmt** s : {&get, &has, &set, &del, &delAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }

  Failure Exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    Failure f;
    if (rc != SQLITE_OK) f = {rc, error ? error : sqlite3_errstr(rc)};
    sqlite3_free(error);
    return f;
  }

  Failure Prepare(const char* sql, sqlite3_stmt** out) {
    if (sqlite3_prepare_v2(db, sql, -1, out, nullptr) != SQLITE_OK) return Fail();
    return {};
  }

  Failure QuickCheck() {
    sqlite3_stmt* s = nullptr;
    if (auto f = Prepare("PRAGMA quick_check(1)", &s); f.code) return f;
    Failure f;
    if (int rc = sqlite3_step(s); rc != SQLITE_ROW) {
      f = Fail();
    } else {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (!text || std::string_view(text) != "ok") {
        std::string report = text ? text : "";
        for (char& c : report)
          if (c == '\n') c = ' ';
        f = {SQLITE_CORRUPT, "integrity check: " + report};
      }
    }
    sqlite3_finalize(s);
    return f;
  }

  // Opens the file and readies the statements; on failure everything is closed again.
  Failure Open() {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store holds the session token: readable by its owner only (SQLite gives -wal/-shm the same mode).
    if (rc == SQLITE_OK)
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace, ec);
    Failure f;
    if (rc != SQLITE_OK) {
      f = {rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    } else {
      sqlite3_extended_result_codes(db, 1);
      // Another instance of the program may hold a write lock for a moment.
      sqlite3_busy_timeout(db, 2000);
      // Checked before anything is written, so a damaged file is kept as it was found. Until the check passes the
      // WAL is kept on close too: SQLite would otherwise delete a -wal that it could not make sense of.
      int persistWal = 1;
      sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
      f = QuickCheck();
      persistWal = 0;
      if (!f.code) sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
      if (!f.code) f = Exec("PRAGMA journal_mode=WAL");
      if (!f.code) f = Exec("PRAGMA synchronous=FULL");
      if (!f.code)
        f = Exec(
            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "int_value INTEGER, text_value TEXT) WITHOUT ROWID");
      if (!f.code) f = Prepare("SELECT kind, int_value, text_value FROM settings WHERE key = ?1", &get);
      if (!f.code) f = Prepare("SELECT 1 FROM settings WHERE key = ?1", &has);
      if (!f.code)
        f = Prepare("INSERT OR REPLACE INTO settings(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4)", &set);
      if (!f.code) f = Prepare("DELETE FROM settings WHERE key = ?1", &del);
      if (!f.code) f = Prepare("DELETE FROM settings", &delAll);
    }
    if (f.code) Close();
    return f;
  }

  // Renames the file and its companions beside it; false when the file stays where it is.
  bool MoveAside(std::string& error) {
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target.string() + "-wal", ec); ++n)
      target = base + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::filesystem::path companion = file.string() + suffix;
      if (std::filesystem::exists(companion, ec)) std::filesystem::rename(companion, target.string() + suffix, ec);
    }
    movedAside = target;
    return true;
  }

  void UseMemory(const Failure& why) {
    log::Error("[Settings] Cannot keep settings in '{}' ({}); settings will last only until the program ends",
               file.string(), why.message);
    memory = std::make_unique<MemoryKeyValueStore>();
    trouble = StoreTrouble::NotOpened;
  }

  // After a write the disk refused: what the file holds goes on in memory, so this run keeps reading what it set.
  void MoveToMemory(const Failure& why) {
    log::Error("[Settings] The disk refused a write to '{}' ({}); settings will last only until the program ends",
               file.string(), why.message);
    auto copy = std::make_unique<MemoryKeyValueStore>();
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM settings", -1, &all, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(all) == SQLITE_ROW) {
        const auto key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (!key) continue;
        if (sqlite3_column_int(all, 1) == kIntKind) {
          const long long n = sqlite3_column_int64(all, 2);
          if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            copy->SetInt(key, static_cast<int>(n));
        } else if (auto text = sqlite3_column_text(all, 3)) {
          copy->SetString(key, std::string_view(reinterpret_cast<const char*>(text),
                                                static_cast<std::size_t>(sqlite3_column_bytes(all, 3))));
        } else {
          copy->SetString(key, "");
        }
      }
    }
    sqlite3_finalize(all);
    Close();
    memory = std::move(copy);
    trouble = StoreTrouble::WriteFailed;
  }

  // Opens the file; one whose content is unusable is moved aside and replaced by a new, empty file.
  void OpenOrRecover() {
    Failure f = Open();
    if (!f.code) return;
    std::error_code ec;
    if (!IsContentFault(f.code) || !std::filesystem::exists(file, ec)) return UseMemory(f);
    std::string moveError;
    if (!MoveAside(moveError)) {
      log::Error("[Settings] The settings file '{}' cannot be used ({}) and cannot be moved aside ({})", file.string(),
                 f.message, moveError);
      return UseMemory(f);
    }
    log::Error("[Settings] The settings file '{}' cannot be used ({}); it was kept as '{}' and settings start empty",
               file.string(), f.message, movedAside.string());
    if (Failure again = Open(); again.code) UseMemory(again);
  }

  // Runs a prepared write. A failure is logged; a busy or locked file loses the value, a disk that refused it moves
  // the store to memory and returns false, so the caller makes the change there. A file damaged while open is
  // found and kept aside at the next start.
  template <class BindFn>
  bool Write(sqlite3_stmt* s, const char* what, std::string_view key, BindFn bind) {
    bind(s);
    int rc = sqlite3_step(s);
    Failure f;
    if (rc != SQLITE_DONE) {
      f = Fail();
      // The value is never logged: settings hold the session token.
      log::Error("[Settings] Could not {} '{}' in '{}': {}", what, key, file.string(), f.message);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE || !IsDiskRefusal(f.code)) return true;
    MoveToMemory(f);
    return false;
  }

  struct Value {
    int kind = -1;  // -1: no such key
    long long number = 0;
    std::string text;
  };

  Value Read(std::string_view key) {
    Value v;
    BindText(get, 1, key);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      v.kind = sqlite3_column_int(get, 0);
      v.number = sqlite3_column_int64(get, 1);
      if (auto text = sqlite3_column_text(get, 2))
        v.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(get, 2)));
    } else if (rc != SQLITE_DONE) {
      log::Error("[Settings] Could not read '{}' from '{}': {}", key, file.string(), Fail().message);
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return v;
  }
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : impl(std::make_unique<Impl>()) {
  impl->file = std::move(file);
  impl->OpenOrRecover();
}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->GetString(key, defaultValue);
  auto v = impl->Read(key);
  return v.kind == kStringKind ? v.text : std::string(defaultValue);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->SetString(key, value);
  const bool done = impl->Write(impl->set, "store", key, [&](sqlite3_stmt* s) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, kStringKind);
    sqlite3_bind_null(s, 3);
    BindText(s, 4, value);
  });
  if (!done) impl->memory->SetString(key, value);
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->GetInt(key, defaultValue);
  auto v = impl->Read(key);
  // A number this store never wrote (the file was edited by hand) reads as missing rather than wrapped.
  if (v.kind != kIntKind || v.number < std::numeric_limits<int>::min() || v.number > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(v.number);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->SetInt(key, value);
  const bool done = impl->Write(impl->set, "store", key, [&](sqlite3_stmt* s) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, kIntKind);
    sqlite3_bind_int64(s, 3, value);
    sqlite3_bind_null(s, 4);
  });
  if (!done) impl->memory->SetInt(key, value);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->HasKey(key);
  BindText(impl->has, 1, key);
  int rc = sqlite3_step(impl->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    log::Error("[Settings] Could not look up '{}' in '{}': {}", key, impl->file.string(), impl->Fail().message);
  sqlite3_reset(impl->has);
  sqlite3_clear_bindings(impl->has);
  return rc == SQLITE_ROW;
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->DeleteKey(key);
  if (!impl->Write(impl->del, "delete", key, [&](sqlite3_stmt* s) { BindText(s, 1, key); }))
    impl->memory->DeleteKey(key);
}

void SqliteKeyValueStore::DeleteAll() {
  std::lock_guard lock(impl->mutex);
  if (impl->memory) return impl->memory->DeleteAll();
  if (!impl->Write(impl->delAll, "delete", "every key", [](sqlite3_stmt*) {})) impl->memory->DeleteAll();
}

StoreTrouble SqliteKeyValueStore::Trouble() const {
  std::lock_guard lock(impl->mutex);
  return impl->trouble;
}

const std::filesystem::path& SqliteKeyValueStore::File() const { return impl->file; }

bool SqliteKeyValueStore::Persistent() const {
  std::lock_guard lock(impl->mutex);
  return !impl->memory;
}

std::filesystem::path SqliteKeyValueStore::MovedAside() const {
  std::lock_guard lock(impl->mutex);
  return impl->movedAside;
}

}  // namespace engine
