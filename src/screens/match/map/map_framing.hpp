// Frames the match map on the main camera until the match's own camera flight takes over: every frame the camera
// is centred on the loaded map at the size that shows all of it within the reference screen (whatever the window,
// the reference keeps its 1080 × 1920 shape), with room left for the interface bars above and below. It also keeps
// the camera controller's bounds on the map and lets it zoom out as far as the whole map.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Tarkamon::scene {

class TileManager;

class MapFraming : public engine::Component {
 public:
  TileManager* tileManager = nullptr;
  // Shares of the screen the map may fill: the players bar and the bottom strip take the rest.
  float widthShare = 0.94f;
  float heightShare = 0.70f;

  // Whether a map is loaded and was framed; the size and centre it chose.
  bool Framed() const { return framed; }
  float FitSize() const { return fitSize; }
  engine::Vec2 Centre() const { return centre; }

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
