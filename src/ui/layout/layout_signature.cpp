#include "ui/layout/layout_signature.hpp"

#include <cstring>
#include <functional>

#include "engine/core/node.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace Tarkamon::layout {
namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))); }
std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::uint64_t SizeOf(const engine::Node& n) {
  auto* rt = n.GetComponent<engine::RectTransform>();
  if (!rt) return 0;
  const engine::Vec2 s = rt->Size();
  return Mix(Bits(s.x), Bits(s.y));
}

}  // namespace

std::uint64_t Signature(const engine::Node& node, SignatureParts parts) {
  std::uint64_t h = SizeOf(node);
  if (parts.texts)
    if (auto* t = node.GetComponent<engine::Text>()) h = Mix(h, std::hash<std::string>{}(t->GetText()) ^ t->fontSize);
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    const engine::Node& c = *node.GetChild(i);
    h = Mix(h, reinterpret_cast<std::uintptr_t>(&c));
    if (parts.activeStates) h = Mix(h, c.ActiveInHierarchy() ? 1 : 2);
    if (parts.childSizes) h = Mix(h, SizeOf(c));
    if (parts.texts)
      if (auto* t = c.GetComponent<engine::Text>()) h = Mix(h, std::hash<std::string>{}(t->GetText()) ^ t->fontSize);
  }
  return h;
}

}  // namespace Tarkamon::layout
