#include "engine/text/shelf_packer.hpp"

#include <algorithm>

namespace engine::text {

std::optional<PackedPosition> ShelfPacker::Insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width) return std::nullopt;
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves) {
    if (shelf.height < h || shelf.x + w > width) continue;
    if (!best || shelf.height < best->height) best = &shelf;
  }
  // A much shorter rectangle on a tall shelf wastes the space above it: open a shelf of its own while there is room.
  const bool wasteful = best && h * 2 < best->height;
  if ((!best || wasteful) && nextY + h <= height) {
    shelves.push_back({nextY, h, 0});
    nextY += h;
    best = &shelves.back();
  }
  if (!best) return std::nullopt;
  PackedPosition at{best->x, best->y};
  best->x += w;
  return at;
}

void ShelfPacker::GrowHeight(int newHeight) { height = std::max(height, newHeight); }

}  // namespace engine::text
