// A texture drawn over the rectangle through uvRect (x, y, width, height in texture units, v upward). A uvRect
// larger than one texture, or shifted, repeats the texture, so a background can tile and drift.
#pragma once

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  engine::Rect uvRect{0, 0, 1, 1};

  void Draw(RenderContext& context) override;

 protected:
  void PopulateMesh(UiMesh& mesh, const engine::Rect& rect) override;
  const Texture* MeshTexture() const override { return texture.get(); }
  std::uint64_t MeshKey() const override;
};

}  // namespace engine
