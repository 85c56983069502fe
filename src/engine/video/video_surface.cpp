#include "engine/video/video_surface.hpp"

#include <algorithm>

namespace engine::video {

void VideoSurface::PopulateMesh(UiMesh& mesh, const engine::Rect& r) {
  const int columns = std::max(1, gridColumns), rows = std::max(1, gridRows);
  const float u0 = uvRect.x, v0 = uvRect.y, uw = uvRect.width, vh = uvRect.height;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const float fx0 = static_cast<float>(i) / columns, fx1 = static_cast<float>(i + 1) / columns;
      const float fy0 = static_cast<float>(j) / rows, fy1 = static_cast<float>(j + 1) / rows;
      mesh.AddQuad({r.x + fx0 * r.width, r.y + fy0 * r.height}, {r.x + fx1 * r.width, r.y + fy1 * r.height},
                   {u0 + fx0 * uw, v0 + fy0 * vh}, {u0 + fx1 * uw, v0 + fy1 * vh}, color);
    }
}

}  // namespace engine::video
