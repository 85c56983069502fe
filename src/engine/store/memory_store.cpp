#include <map>
#include <mutex>
#include <variant>

#include "engine/store/settings.hpp"

namespace engine {

struct MemoryKeyValueStore::Impl {
  mutable std::mutex mutex;
  std::map<std::string, std::variant<int, std::string>, std::less<>> values;
};

MemoryKeyValueStore::MemoryKeyValueStore() : impl(std::make_unique<Impl>()) {}

MemoryKeyValueStore::~MemoryKeyValueStore() = default;

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(impl->mutex);
  auto it = impl->values.find(key);
  if (it == impl->values.end()) return std::string(defaultValue);
  if (auto s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(defaultValue);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(impl->mutex);
  impl->values.insert_or_assign(std::string(key), std::string(value));
}

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(impl->mutex);
  auto it = impl->values.find(key);
  if (it == impl->values.end()) return defaultValue;
  if (auto i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(impl->mutex);
  impl->values.insert_or_assign(std::string(key), value);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl->mutex);
  return impl->values.find(key) != impl->values.end();
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl->mutex);
  if (auto it = impl->values.find(key); it != impl->values.end()) impl->values.erase(it);
}

void MemoryKeyValueStore::DeleteAll() {
  std::lock_guard lock(impl->mutex);
  impl->values.clear();
}

}  // namespace engine
