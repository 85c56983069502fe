#include "ui/theme/type_check.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "ui/theme/theme.hpp"

namespace Tarkamon::theme {
namespace {

std::string PathOf(const engine::Node& node) {
  std::string path = node.Name();
  for (const engine::Node* up = node.Parent(); up; up = up->Parent()) path = up->Name() + "/" + path;
  return path;
}

// A group faded out (alpha 0) hides what it holds.
bool FadedOut(const engine::Node& node) {
  for (const engine::Node* n = &node; n; n = n->Parent())
    if (auto* group = n->GetComponent<engine::CanvasGroup>(); group && group->alpha <= 0.01f) return true;
  return false;
}

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

}  // namespace

std::vector<SmallText> TextsBelowMinimum(const engine::Node& root) {
  std::vector<SmallText> found;
  if (!root.ActiveInHierarchy()) return found;
  for (engine::Text* text : root.GetComponentsInChildren<engine::Text>(false)) {
    const engine::Node& node = *text->GetNode();
    if (!text->Enabled() || text->color.a <= 0.01f || Blank(text->GetText())) continue;
    if (node.GetComponentInParent<DecorativeText>() || FadedOut(node)) continue;
    const engine::Vec3 scale = node.LossyScale();
    // A label shrunk to nothing (a closed pop-up's last frame) is not shown at all.
    const float factor = std::min(std::fabs(scale.x), std::fabs(scale.y));
    if (factor <= 0.01f) continue;
    const float size = float(text->fontSize) * factor;
    // Half a unit for the rounding of scales such as 0.999 on a label of exactly the minimum.
    if (size + 0.5f < float(MinimumTextSize)) found.push_back({PathOf(node), text->GetText(), size});
  }
  return found;
}

std::vector<SmallText> TextsBelowMinimum(const engine::Scene& scene) {
  std::vector<SmallText> found;
  for (const auto& root : scene.Roots()) {
    auto more = TextsBelowMinimum(*root);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

}  // namespace Tarkamon::theme
