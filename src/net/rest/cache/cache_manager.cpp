#include "net/rest/cache/cache_manager.hpp"

#include "engine/core/session_parts.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {

bool CacheItemBase::IsExpired() const { return engine::Time::UtcNow() > Expiration; }

std::map<std::string, std::shared_ptr<CacheItemBase>>& CacheManager::Cache() {
  // The cache is the session's: a new session starts with none of the last one's results.
  struct Items {
    std::map<std::string, std::shared_ptr<CacheItemBase>> map;
  };
  return engine::SessionParts::Current().Get<Items>().map;
}

CacheItemBase::TimePoint CacheManager::Now() { return engine::Time::UtcNow(); }

void CacheManager::ClearExpired() {
  auto& cache = Cache();
  std::vector<std::string> expired;
  for (const auto& [key, item] : cache)
    if (item->IsExpired()) expired.push_back(key);
  for (const auto& key : expired) cache.erase(key);
}

void CacheManager::ClearAll() { Cache().clear(); }

bool CacheManager::Contains(const std::string& key) { return Cache().count(key) != 0; }

std::size_t CacheManager::Count() { return Cache().size(); }

}  // namespace Tarkamon
