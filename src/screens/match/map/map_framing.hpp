// Frames the match map on the main camera until the match's own camera flight takes over: every frame the camera
// is placed and sized so that every picture of every tile (castles, chests and icons included) lies inside the
// free area, the part of the reference screen between the interface along the top (the players bar) and the
// controls along the bottom, at the largest size that fits. The reference screen keeps its 1080 × 1920 shape in
// every window (other shapes letterbox it), so the framing holds at every window size. It also keeps the camera
// controller's bounds on the map and lets it zoom out as far as the whole map.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Tarkamon::scene {

class TileManager;

class MapFraming : public engine::Component {
 public:
  TileManager* tileManager = nullptr;
  // The free area's top and bottom edges on the screen (reference units, origin bottom-left): under the interface
  // along the top and above the controls along the bottom. The scene measures them from its layout at rest, as the
  // panels scale while they open and close.
  float freeTop = 1920;
  float freeBottom = 0;
  // Room kept between the map and the screen's sides or the controls, in reference units.
  float margin = 24;

  // Whether a map is loaded and was framed; the size and centre it chose.
  bool Framed() const { return framed; }
  float FitSize() const { return fitSize; }
  engine::Vec2 Centre() const { return centre; }
  // The area the map is framed in, in screen units (reference units, origin bottom-left).
  engine::Rect FreeArea() const;

  // Frames at once (also done every frame while enabled).
  void Frame();

 protected:
  void LateUpdate() override;

 private:
  bool framed = false;
  float fitSize = 5;
  engine::Vec2 centre;
};

}  // namespace Tarkamon::scene
