#include "server/common/rate_limiter.hpp"

namespace tarkamon::server {
namespace {
constexpr std::size_t kPruneAt = 10000;
}

RateLimiter::RateLimiter(RateLimit limit) : limit(limit) {}

bool RateLimiter::Allow(std::string_view key, Timestamp now) {
  std::lock_guard lock(mutex);
  if (slots.size() >= kPruneAt) Prune(now);
  auto [it, fresh] = slots.try_emplace(std::string(key), Slot{now, 0});
  auto& slot = it->second;
  if (!fresh && (now - slot.Start >= limit.Window || now < slot.Start)) slot = Slot{now, 0};
  if (slot.Count >= limit.Attempts) return false;
  ++slot.Count;
  return true;
}

bool RateLimiter::Exhausted(std::string_view key, Timestamp now) {
  std::lock_guard lock(mutex);
  auto it = slots.find(std::string(key));
  if (it == slots.end()) return false;
  const auto& slot = it->second;
  if (now - slot.Start >= limit.Window || now < slot.Start) return false;
  return slot.Count >= limit.Attempts;
}

int RateLimiter::Used(std::string_view key, Timestamp now) {
  std::lock_guard lock(mutex);
  auto it = slots.find(std::string(key));
  if (it == slots.end()) return 0;
  const auto& slot = it->second;
  if (now - slot.Start >= limit.Window || now < slot.Start) return 0;
  return slot.Count;
}

void RateLimiter::Prune(Timestamp now) {
  for (auto it = slots.begin(); it != slots.end();) {
    if (now - it->second.Start >= limit.Window)
      it = slots.erase(it);
    else
      ++it;
  }
}

}  // namespace tarkamon::server
