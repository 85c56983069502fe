// Shelf packing of rectangles into a page of fixed width whose height may grow: rows ("shelves") of the height of
// their first rectangle, filled left to right. Fast and good for glyphs, whose heights cluster by size.
#pragma once

#include <optional>
#include <vector>

namespace engine::text {

struct PackedPosition {
  int X = 0, Y = 0;
};

class ShelfPacker {
 public:
  ShelfPacker(int width, int height) : width(width), height(height) {}

  // A place for a width x height rectangle within the current height, or nothing when it does not fit.
  std::optional<PackedPosition> Insert(int w, int h);
  // Makes room below: existing places stay where they are.
  void GrowHeight(int newHeight);

  int Width() const { return width; }
  int Height() const { return height; }

 private:
  struct Shelf {
    int y, height, x;
  };
  std::vector<Shelf> shelves;
  int width, height;
  int nextY = 0;
};

}  // namespace engine::text
