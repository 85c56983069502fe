// Laid-out texts by (text, style): every field of TextStyle is part of the key (font, size, box, wrapping,
// alignment, spacing, direction, language), so a label whose text and style stay the same is shaped once.
// Bounded twice: by entries and by bytes (the text of the key and the layout's glyphs and lines), the least recently
// used entries going first, so a few long texts cannot hold megabytes the way hundreds of short labels never do. A
// layout larger than the whole byte budget is not kept at all (whoever asked for it still holds it).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/text/text_types.hpp"

namespace engine::text {

class LayoutCache {
 public:
  static constexpr size_t kDefaultByteCapacity = 4 * 1024 * 1024;

  explicit LayoutCache(size_t capacity = 512, size_t byteCapacity = kDefaultByteCapacity);
  ~LayoutCache();
  LayoutCache(const LayoutCache&) = delete;
  LayoutCache& operator=(const LayoutCache&) = delete;

  // The cached layout (now the most recently used), or nullptr.
  std::shared_ptr<const TextLayout> Find(std::string_view text, const TextStyle& style);
  // Stores or replaces the layout for this key, evicting the least recently used beyond capacity.
  void Insert(std::string_view text, const TextStyle& style, std::shared_ptr<const TextLayout> layout);
  void Clear();
  // Drops every entry that nothing outside the cache holds (the texts of a scene that has gone); returns how many.
  size_t ReleaseUnused();

  // What an entry for this text and layout counts against the byte budget.
  static size_t EntryBytes(std::string_view text, const TextStyle& style, const TextLayout& layout);

  size_t Size() const;
  size_t Capacity() const;
  size_t Bytes() const;  // the entries' total, by EntryBytes
  size_t ByteCapacity() const;
  uint64_t Hits() const;
  uint64_t Misses() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine::text
