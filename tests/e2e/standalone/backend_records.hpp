// What the standalone backend stored, read from its SQLite file as a separate reader (the server may be running).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standalone_test {

struct PlayerStats {
  std::int64_t xp = 0, score = 0, wins = 0, losses = 0, games = 0;
};

class BackendRecords {
 public:
  explicit BackendRecords(std::filesystem::path databaseFile) : file(std::move(databaseFile)) {}

  // Every account's user id, in creation order.
  std::vector<std::string> Accounts() const;
  std::string DisplayName(const std::string& userId) const;
  std::optional<PlayerStats> Stats(const std::string& userId) const;
  // The players recorded with a running match; empty once its result is written (or it was never recorded).
  std::set<std::string> LiveMatchPlayers(std::uint64_t matchId) const;
  // Reward chests written for the player.
  int Rewards(const std::string& userId) const;
  // The last failure to read, for messages.
  const std::string& Error() const { return error; }

 private:
  std::vector<std::vector<std::string>> Rows(const std::string& sql, const std::vector<std::string>& params) const;

  std::filesystem::path file;
  mutable std::string error;
};

}  // namespace standalone_test
