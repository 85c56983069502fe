// The session's store of recent backend results (a part of the current session, engine::SessionParts) under string
// keys, each with a UTC expiry. "Now" is the injectable clock's UTC time (engine::Time::UtcNow), so tests move it by
// hand. Main thread only.
//
// TryGet<T> is type-checked: an item stored as another T counts as missing and is removed, like an expired one.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarkamon {

class CacheItemBase {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  explicit CacheItemBase(TimePoint expiration) : Expiration(expiration) {}
  virtual ~CacheItemBase() = default;

  TimePoint Expiration;
  // Strictly later than Expiration.
  bool IsExpired() const;
};

template <class T>
class CacheItem final : public CacheItemBase {
 public:
  CacheItem(T obj, TimePoint expiration) : CacheItemBase(expiration), Obj(std::move(obj)) {}
  T Obj;
};

class CacheManager {
 public:
  template <class T>
  static void Set(const std::string& key, T obj, std::chrono::system_clock::duration duration) {
    Cache()[key] = std::make_shared<CacheItem<T>>(std::move(obj), Now() + duration);
  }

  // True and obj = the value when a fresh item of type T is under key; else obj = T{} and false (an expired item or
  // one of another type is removed).
  template <class T>
  static bool TryGet(const std::string& key, T& obj) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
      obj = T{};
      return false;
    }
    auto* item = dynamic_cast<CacheItem<T>*>(it->second.get());
    if (item && !item->IsExpired()) {
      obj = item->Obj;
      return true;
    }
    cache.erase(it);
    obj = T{};
    return false;
  }

  static void ClearExpired();
  static void ClearAll();

  static bool Contains(const std::string& key);  // any item, expired or not
  static std::size_t Count();

 private:
  static std::map<std::string, std::shared_ptr<CacheItemBase>>& Cache();
  static CacheItemBase::TimePoint Now();
};

}  // namespace Tarkamon
