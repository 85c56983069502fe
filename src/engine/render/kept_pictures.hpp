// Pictures kept by key (textures or sprites) for reuse. What anything outside the cache still holds is always kept;
// of the rest, ReleaseUnused keeps only the most recently asked for, up to a byte cap, so a finished scene's
// pictures go while a small, recently shown one (the loading screen's) is there when it is needed again.
// An entry without pixels (a picture remembered as missing) is always kept: it costs nothing and is not retried.
// Main loop only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/texture.hpp"

namespace engine {

namespace kept_detail {

// Counted by size, so a picture whose pixels a renderer holds on loan still counts.
inline std::int64_t PixelBytes(const Texture* texture) {
  return texture ? static_cast<std::int64_t>(texture->Width()) * texture->Height() * 4 : 0;
}
// Bytes an entry would free, and whether something outside the cache still uses it.
inline std::int64_t Bytes(const TexturePtr& t) { return PixelBytes(t.get()); }
inline bool HeldElsewhere(const TexturePtr& t) { return t.use_count() > 1; }
inline std::int64_t Bytes(const SpritePtr& s) { return s ? PixelBytes(s->texture.get()) : 0; }
inline bool HeldElsewhere(const SpritePtr& s) {
  return s.use_count() > 1 || (s && s->texture && s->texture.use_count() > 1);
}

}  // namespace kept_detail

template <class Value>
class KeptPictures {
 public:
  explicit KeptPictures(std::int64_t unusedByteCap) : cap(unusedByteCap) {}

  // The entry, marked as just used; nullptr when there is none.
  const Value* Find(const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    it->second.lastUse = ++uses;
    return &it->second.value;
  }
  const Value& Put(const std::string& key, Value value) {
    Entry& entry = entries[key];
    entry.value = std::move(value);
    entry.lastUse = ++uses;
    return entry.value;
  }

  // Drops the entries nothing else holds beyond the cap, least recently used first; returns how many.
  std::size_t ReleaseUnused() {
    std::vector<std::pair<std::uint64_t, const std::string*>> unused;
    for (const auto& [key, entry] : entries)
      if (kept_detail::Bytes(entry.value) > 0 && !kept_detail::HeldElsewhere(entry.value))
        unused.emplace_back(entry.lastUse, &key);
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::int64_t kept = 0;
    std::vector<std::string> drop;
    for (const auto& [lastUse, key] : unused) {
      const std::int64_t bytes = kept_detail::Bytes(entries.at(*key).value);
      if (kept + bytes <= cap)
        kept += bytes;
      else
        drop.push_back(*key);
    }
    for (const std::string& key : drop) entries.erase(key);
    return drop.size();
  }

  // Bytes of the entries nothing else holds (what a release may drop).
  std::int64_t UnusedBytes() const {
    std::int64_t total = 0;
    for (const auto& [key, entry] : entries)
      if (!kept_detail::HeldElsewhere(entry.value)) total += kept_detail::Bytes(entry.value);
    return total;
  }
  std::size_t Size() const { return entries.size(); }
  void Clear() { entries.clear(); }

 private:
  struct Entry {
    Value value;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, Entry> entries;
  std::int64_t cap;
  std::uint64_t uses = 0;
};

}  // namespace engine
