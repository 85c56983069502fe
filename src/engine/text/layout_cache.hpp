// Laid-out texts by (text, style): every field of TextStyle is part of the key (font, size, box, wrapping,
// alignment, spacing, direction, language), so a label whose text and style stay the same is shaped once.
// Bounded: the least recently used entry goes when a new one would exceed the capacity.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/text/text_types.hpp"

namespace engine::text {

class LayoutCache {
 public:
  explicit LayoutCache(size_t capacity = 512);
  ~LayoutCache();
  LayoutCache(const LayoutCache&) = delete;
  LayoutCache& operator=(const LayoutCache&) = delete;

  // The cached layout (now the most recently used), or nullptr.
  std::shared_ptr<const TextLayout> Find(std::string_view text, const TextStyle& style);
  // Stores or replaces the layout for this key, evicting the least recently used beyond capacity.
  void Insert(std::string_view text, const TextStyle& style, std::shared_ptr<const TextLayout> layout);
  void Clear();

  size_t Size() const;
  size_t Capacity() const;
  uint64_t Hits() const;
  uint64_t Misses() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine::text
