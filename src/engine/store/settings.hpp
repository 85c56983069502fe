// Stored key-value settings: small user choices and states (the session token, sound switches, the tutorial flag)
// that outlive the process.
//
// Each key holds one value, either an integer or a string; setting it replaces both value and type. Reading a key
// as the other type gives the caller's default, as does reading a missing key: GetInt on a key set with SetString
// returns the default, never a parsed number. HasKey is true whatever the type.
//
// The process has one current store, engine::settings::Current(). It starts as an in-memory store, so tests and
// tools need nothing; the app installs the durable one at startup, before anything reads settings:
//   engine::settings::Install(engine::settings::OpenDefault());
// Stores are thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What the player should be told about the store: settings that will not outlive this run.
enum class StoreTrouble {
  None,
  NotOpened,    // the file could not be opened (another user's, unreadable, a read-only place): kept in memory
  WriteFailed,  // the disk refused a write (full, read-only): kept in memory from then on
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // None unless values are no longer being kept on disk; then the interface tells the player.
  virtual StoreTrouble Trouble() const { return StoreTrouble::None; }

  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
};

// Values in memory only; for tests and as the fallback when no file can be used.
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  MemoryKeyValueStore();
  ~MemoryKeyValueStore() override;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Values in a SQLite file. Every write is durable when the call returns (its own transaction, synchronous FULL).
//
// A file that opens but fails the integrity check (or holds tables of another shape) is never deleted and never
// silently reused: the store logs an error, renames it (with its -wal, -shm and -journal companions) to
// "<name>.corrupt-<UTC time>" beside it, and starts empty in a new file. A file that cannot be opened at all
// (another user's, unreadable, on a read-only disk, a directory) is left exactly as it is: its values may be
// perfectly good. The store then logs an error and keeps values in memory for this run; Persistent() says false and
// Trouble() NotOpened. A write the disk refuses (full, read-only, an I/O error) is logged, never thrown: the store
// copies what the file holds into memory, applies the write there and goes on in memory for the run (Trouble()
// WriteFailed), so what was set this run reads back until the end. A busy or locked file loses only that write.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  explicit SqliteKeyValueStore(std::filesystem::path file);
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  StoreTrouble Trouble() const override;

  const std::filesystem::path& File() const;
  bool Persistent() const;
  // Where an unusable file was moved to, the last time that happened; empty when never.
  std::filesystem::path MovedAside() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

namespace settings {

KeyValueStore& Current();
// Replaces the current store (nullptr: a fresh in-memory one). References from Current() taken before are invalid.
void Install(std::unique_ptr<KeyValueStore> store);
// DataDirectory()/settings.db
std::filesystem::path DefaultFile();
std::unique_ptr<KeyValueStore> OpenDefault();

}  // namespace settings

}  // namespace engine
