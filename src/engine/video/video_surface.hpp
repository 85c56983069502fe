// The RawImage a video is shown on. It draws its texture as a grid of small quads instead of one: SDL's software
// renderer (headless runs, screenshots, machines without a GPU) samples one triangle of a single quad wrongly once
// the quad covers a large part of a 1080 × 1920 output, and small triangles stay clear of that.
#pragma once

#include "engine/ui/raw_image.hpp"

namespace engine::video {

class VideoSurface : public RawImage {
 public:
  int gridColumns = 6, gridRows = 8;

 protected:
  void PopulateMesh(UiMesh& mesh, const engine::Rect& rect) override;
};

}  // namespace engine::video
