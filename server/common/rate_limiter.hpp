// Counts attempts per key (a phone number, an address) in fixed windows of time: at most `attempts` per window.
// Thread-safe. Old windows are dropped as the table grows, so keys from many addresses cannot exhaust memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/common/environment.hpp"

namespace tarkamon::server {

struct RateLimit {
  int Attempts = 10;
  std::chrono::seconds Window{600};
};

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit);

  // Counts one attempt for `key` at `now`; false (and not counted) when the key has used up its window.
  bool Allow(std::string_view key, Timestamp now);
  // Whether `key` has used up its window, counting nothing.
  bool Exhausted(std::string_view key, Timestamp now);
  // The attempts `key` has counted in its current window, counting nothing.
  int Used(std::string_view key, Timestamp now);

 private:
  struct Slot {
    Timestamp Start;
    int Count = 0;
  };
  void Prune(Timestamp now);

  RateLimit limit;
  std::mutex mutex;
  std::unordered_map<std::string, Slot> slots;
};

}  // namespace tarkamon::server
