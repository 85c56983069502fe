// An interface image: a sprite (or, with no sprite, a flat rectangle of its colour) drawn over its rectangle.
// Types: Simple (optionally keeping the sprite's proportions), Sliced (the sprite's borders keep their size),
// Filled (part of the image shown: horizontally or vertically from an edge, or a 360° sweep about the centre from
// one of its sides, clockwise or not, by fillAmount 0…1).
// A sprite whose image is missing logs one warning and draws nothing. With alphaHitTestMinimumThreshold above 0,
// only points where the sprite's alpha reaches it are hit by the pointer.
#pragma once

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_element.hpp"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top,
  // 3 left.

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // Sliced: border pixels per interface unit
  float alphaHitTestMinimumThreshold = 0;

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float v) { fillAmount = v; }
  // The rectangle takes the sprite's pixel size.
  void SetNativeSize();

  void Draw(RenderContext& context) override;
  bool RaycastHit(Vec2 screen, const Camera* camera) const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 protected:
  void PopulateMesh(UiMesh& mesh, const engine::Rect& rect) override;
  const Texture* MeshTexture() const override;
  std::uint64_t MeshKey() const override;

 private:
  engine::Rect DrawnRect(const engine::Rect& rect) const;  // preserveAspect applied
  std::uint64_t BakeKey(const engine::Rect& rect) const;
  bool Bake(Pixels& bitmap, const engine::Rect& rect) const;
  void PopulateSimple(UiMesh& mesh, const engine::Rect& r, Color c) const;
  void PopulateSliced(UiMesh& mesh, const engine::Rect& r, Color c) const;
  void PopulateFilled(UiMesh& mesh, const engine::Rect& r, Color c) const;
  const Sprite* warnedMissing = nullptr;
};

}  // namespace engine
