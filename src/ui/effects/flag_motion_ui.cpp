#include "ui/effects/flag_motion_ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/image.hpp"
#include "services/feedback/feedback.hpp"

namespace Tarkamon {

void FlagMotionUI::Start() {
  springDamping = 8;
  draggableBottomArea = 0.6f;
  maxHorizontalPull = 100;
  maxVerticalPull = 200;
  image = GetComponent<engine::Image>();
}

void FlagMotionUI::Update() {
  const float dt = engine::Time::DeltaTime();
  if (!isDragging) {
    const float sq = currentPullOffset.x * currentPullOffset.x + currentPullOffset.y * currentPullOffset.y;
    if (sq > 0.001f) {
      pullVelocity = pullVelocity + (currentPullOffset * -springStiffness - pullVelocity * springDamping) * dt;
      currentPullOffset = currentPullOffset + pullVelocity * dt;
    } else {
      currentPullOffset = {};
      pullVelocity = {};
    }
  }
  if (image && image->IsActiveAndEnabled()) image->SetVerticesDirty();
}

void FlagMotionUI::OnPointerDown(engine::PointerEventData& data) {
  if (!canDrag || !image) return;
  engine::RectTransform* rt = image->Rect();
  engine::Vec2 local;
  if (!rt || !rt->ScreenPointToLocalPoint(data.position, data.pressEventCamera, local)) return;
  const engine::Rect r = rt->GetRect();
  if (r.height <= 0 || (local.y - r.yMin()) / r.height > draggableBottomArea) return;
  isDragging = true;
  dragStartPos = local;
  pullVelocity = {};
  offsetAtDragStart = currentPullOffset;
}

void FlagMotionUI::OnDrag(engine::PointerEventData& data) {
  if (!isDragging || !image) return;
  engine::RectTransform* rt = image->Rect();
  engine::Vec2 local;
  if (!rt || !rt->ScreenPointToLocalPoint(data.position, data.pressEventCamera, local)) return;
  const engine::Vec2 o = local - dragStartPos + offsetAtDragStart;
  currentPullOffset = {std::clamp(o.x, -maxHorizontalPull, maxHorizontalPull),
                       std::clamp(o.y, -maxVerticalPull, maxVerticalPull)};
}

void FlagMotionUI::OnPointerUp(engine::PointerEventData&) {
  if (isDragging && currentPullOffset.Length() > 70) feedback::PlaySound("SFX_RubberBand", 0.5f);
  isDragging = false;
}

void FlagMotionUI::ModifyMesh(engine::UiMesh& mesh) {
  if (!IsActiveAndEnabled() || !image || !image->sprite || image->sprite->Missing()) return;
  engine::RectTransform* rt = image->Rect();
  if (!rt) return;
  const engine::Rect r = rt->GetRect();
  const engine::UvRect uv = image->sprite->Uv();
  const int cols = std::max(1, horizontalSegments), rows = std::max(1, verticalSegments);
  const float t = static_cast<float>(engine::Time::TimeSeconds());
  mesh.Clear();
  for (int i = 0; i <= rows; ++i) {
    const float fy = static_cast<float>(i) / rows;
    const float y = r.yMin() + r.height * fy;
    const float w = r.height == 0 ? 0 : 1 - fy;
    const float wave = std::sin(t * waveSpeed - waveFrequency * w);
    const float bend = std::pow(w, curveBias);
    for (int j = 0; j <= cols; ++j) {
      const float fx = static_cast<float>(j) / cols;
      const float x = r.xMin() + r.width * fx + currentPullOffset.x * w + bend * waveStrength * wave;
      mesh.AddVertex({x, y + currentPullOffset.y * w}, image->color,
                     {uv.uMin + (uv.uMax - uv.uMin) * fx, uv.vMin + (uv.vMax - uv.vMin) * fy});
    }
  }
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int a = i * (cols + 1) + j, b = a + cols + 1;
      mesh.AddTriangle(a, b, a + 1);
      mesh.AddTriangle(a + 1, b, b + 1);
    }
}

}  // namespace Tarkamon
