#include "engine/text/layout_cache.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace engine::text {
namespace {

struct Key {
  std::string text;
  TextStyle style;
};

struct KeyView {
  std::string_view text;
  const TextStyle* style;
};

// Floats compare by bit pattern so that a key holding NaN still finds itself.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  return a.Font == b.Font && bits(a.Size) == bits(b.Size) && bits(a.Width) == bits(b.Width) &&
         bits(a.Height) == bits(b.Height) && a.Wrap == b.Wrap && a.Align == b.Align && a.VAlign == b.VAlign &&
         bits(a.LineSpacing) == bits(b.LineSpacing) && a.Direction == b.Direction && a.Language == b.Language;
}

size_t Mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

size_t HashOf(std::string_view text, const TextStyle& s) {
  size_t h = std::hash<std::string_view>{}(text);
  for (float f : {s.Size, s.Width, s.Height, s.LineSpacing}) h = Mix(h, std::bit_cast<uint32_t>(f));
  h = Mix(h, s.Font);
  h = Mix(h, (static_cast<size_t>(s.Align) << 8) | (static_cast<size_t>(s.VAlign) << 4) |
                 (static_cast<size_t>(s.Direction) << 1) | static_cast<size_t>(s.Wrap));
  return Mix(h, std::hash<std::string_view>{}(s.Language));
}

struct Hash {
  using is_transparent = void;
  size_t operator()(const Key& k) const { return HashOf(k.text, k.style); }
  size_t operator()(const KeyView& k) const { return HashOf(k.text, *k.style); }
};

struct Equal {
  using is_transparent = void;
  static bool Same(std::string_view at, const TextStyle& as, std::string_view bt, const TextStyle& bs) {
    return at == bt && SameStyle(as, bs);
  }
  bool operator()(const Key& a, const Key& b) const { return Same(a.text, a.style, b.text, b.style); }
  bool operator()(const KeyView& a, const Key& b) const { return Same(a.text, *a.style, b.text, b.style); }
  bool operator()(const Key& a, const KeyView& b) const { return Same(a.text, a.style, b.text, *b.style); }
};

struct Entry {
  Key key;
  std::shared_ptr<const TextLayout> layout;
  size_t bytes = 0;
};

// The list node, the index node and the control block of the shared layout, roughly.
constexpr size_t kEntryOverhead = 160;

}  // namespace

struct LayoutCache::State {
  size_t capacity;
  size_t byteCapacity;
  size_t bytes = 0;
  std::list<Entry> order;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, Hash, Equal> index;
  uint64_t hits = 0, misses = 0;
};

LayoutCache::LayoutCache(size_t capacity, size_t byteCapacity) : state(std::make_unique<State>()) {
  state->capacity = std::max<size_t>(capacity, 1);
  state->byteCapacity = byteCapacity;
}

size_t LayoutCache::EntryBytes(std::string_view text, const TextStyle& style, const TextLayout& layout) {
  // The key is held twice, in the list and as the index's key.
  return kEntryOverhead + sizeof(Entry) + 2 * (text.size() + style.Language.size()) + sizeof(TextLayout) +
         layout.Glyphs.capacity() * sizeof(PositionedGlyph) + layout.Lines.capacity() * sizeof(LineBox);
}

LayoutCache::~LayoutCache() = default;

std::shared_ptr<const TextLayout> LayoutCache::Find(std::string_view text, const TextStyle& style) {
  auto it = state->index.find(KeyView{text, &style});
  if (it == state->index.end()) {
    ++state->misses;
    return nullptr;
  }
  ++state->hits;
  state->order.splice(state->order.begin(), state->order, it->second);
  return it->second->layout;
}

void LayoutCache::Insert(std::string_view text, const TextStyle& style, std::shared_ptr<const TextLayout> layout) {
  const size_t bytes = layout ? EntryBytes(text, style, *layout) : EntryBytes(text, style, TextLayout{});
  auto found = state->index.find(KeyView{text, &style});
  if (bytes > state->byteCapacity) {
    // Kept, it would push out everything else and still not fit: the caller's copy is the only one.
    if (found != state->index.end()) {
      state->bytes -= found->second->bytes;
      auto entry = found->second;
      state->index.erase(found);
      state->order.erase(entry);
    }
    return;
  }
  if (found != state->index.end()) {
    state->bytes = state->bytes - found->second->bytes + bytes;
    found->second->layout = std::move(layout);
    found->second->bytes = bytes;
    state->order.splice(state->order.begin(), state->order, found->second);
    while (state->bytes > state->byteCapacity && state->order.size() > 1) {
      state->bytes -= state->order.back().bytes;
      state->index.erase(state->order.back().key);
      state->order.pop_back();
    }
    return;
  }
  while (!state->order.empty() &&
         (state->order.size() >= state->capacity || state->bytes + bytes > state->byteCapacity)) {
    state->bytes -= state->order.back().bytes;
    state->index.erase(state->order.back().key);
    state->order.pop_back();
  }
  state->order.push_front(Entry{Key{std::string(text), style}, std::move(layout), bytes});
  state->index.emplace(state->order.front().key, state->order.begin());
  state->bytes += bytes;
}

void LayoutCache::Clear() {
  state->index.clear();
  state->order.clear();
  state->bytes = 0;
}

size_t LayoutCache::ReleaseUnused() {
  size_t released = 0;
  for (auto it = state->order.begin(); it != state->order.end();) {
    if (it->layout && it->layout.use_count() > 1) {
      ++it;
      continue;
    }
    state->bytes -= it->bytes;
    state->index.erase(it->key);
    it = state->order.erase(it);
    ++released;
  }
  return released;
}

size_t LayoutCache::Size() const { return state->order.size(); }
size_t LayoutCache::Capacity() const { return state->capacity; }
size_t LayoutCache::Bytes() const { return state->bytes; }
size_t LayoutCache::ByteCapacity() const { return state->byteCapacity; }
uint64_t LayoutCache::Hits() const { return state->hits; }
uint64_t LayoutCache::Misses() const { return state->misses; }

}  // namespace engine::text
