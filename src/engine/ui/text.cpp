#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"
#include "engine/text/text_raster.hpp"
#include "engine/ui/ui_text_system.hpp"

namespace engine {
namespace {

text::HorizontalAlign HAlign(TextAnchor a) {
  switch (static_cast<int>(a) % 3) {
    case 0:
      return text::HorizontalAlign::Left;
    case 1:
      return text::HorizontalAlign::Center;
    default:
      return text::HorizontalAlign::Right;
  }
}

text::VerticalAlign VAlign(TextAnchor a) {
  switch (static_cast<int>(a) / 3) {
    case 0:
      return text::VerticalAlign::Top;
    case 1:
      return text::VerticalAlign::Middle;
    default:
      return text::VerticalAlign::Bottom;
  }
}

}  // namespace

void Text::SetText(std::string_view value) { text.assign(value); }

text::TextStyle Text::Style() const {
  text::TextStyle s;
  s.Font = FontFace(font, fontStyle == FontStyle::Bold);
  s.Size = static_cast<float>(fontSize);
  const engine::Rect r = Rect() ? Rect()->GetRect() : engine::Rect{};
  s.Width = r.width;
  s.Height = r.height;
  s.Wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.Align = HAlign(alignment);
  s.VAlign = VAlign(alignment);
  s.LineSpacing = lineSpacing;
  return s;
}

std::shared_ptr<const text::TextLayout> Text::Layout() {
  const text::TextStyle style = Style();
  if (!layout || text != laidText || !(style == laidStyle)) {
    layout = SharedTextSystem().Layout(text, style);
    laidText = text;
    laidStyle = style;
  }
  return layout;
}

float Text::PreferredWidth() const {
  text::TextStyle s = Style();
  s.Width = text::kUnbounded;
  s.Height = text::kUnbounded;
  s.Wrap = false;
  return SharedTextSystem().Layout(text, s)->Width;
}

float Text::PreferredHeight() const {
  text::TextStyle s = Style();
  s.Height = text::kUnbounded;
  if (!(s.Width > 0)) s.Width = text::kUnbounded;
  return SharedTextSystem().Layout(text, s)->Height;
}

void Text::Draw(RenderContext& context) {
  if (text.empty()) return;
  RectTransform* rt = Rect();
  if (!rt) return;
  const engine::Rect r = rt->GetRect();
  if (!(r.width > 0) || !(r.height > 0)) return;
  const Affine2D m = LocalToReference(*GetNode(), static_cast<float>(context.ReferenceHeight()));
  if (!m.Finite()) return;
  // Glyphs are laid out and rasterised at the size they appear on the output, so they are copied pixel for pixel.
  float s = context.OutputScale() * std::sqrt(m.a * m.a + m.b * m.b);
  if (!(s > 0.01f) || !std::isfinite(s)) return;
  text::TextStyle style = Style();
  style.Size *= s;
  style.Width *= s;
  style.Height *= s;
  const Color c = DrawColor();
  const bool axisAligned = m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
  if (axisAligned) {
    const Vec2 tl = m.Apply({r.xMin(), r.yMax()}), br = m.Apply({r.xMax(), r.yMin()});
    const ScreenRect box{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    std::uint64_t key = std::hash<std::string>{}(text);
    for (float f : {style.Size, style.Width, style.Height, style.LineSpacing, c.r, c.g, c.b, c.a}) {
      std::uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      key = (key ^ u) * 1099511628211ull;
    }
    key ^= (static_cast<std::uint64_t>(style.Font) << 48) ^ (static_cast<std::uint64_t>(style.Align) << 40) ^
           (static_cast<std::uint64_t>(style.VAlign) << 36) ^ (style.Wrap ? 1ull << 35 : 0);
    const bool drawn = context.DrawBaked(this, key, box, [&](Pixels& bitmap) {
      text::TextStyle fit = style;
      fit.Width = static_cast<float>(bitmap.width);
      fit.Height = static_cast<float>(bitmap.height);
      auto laid = SharedTextSystem().Layout(text, fit);
      text::RgbaImage image(bitmap.width, bitmap.height);
      auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
      text::DrawText(image, *laid, SharedTextSystem().Atlas(), {ch(c.r), ch(c.g), ch(c.b), ch(c.a)});
      if (image.Width != bitmap.width || image.Height != bitmap.height) return false;
      bitmap.rgba = std::move(image.Pixels);
      return true;
    });
    if (drawn) return;
  }
  // A label that its transform scales (a pop, a pulse) would need glyphs of a new size every frame: it is laid out
  // at the nearest whole pixel size and its glyphs stretched the little rest of the way, so the sizes it passes
  // through are rasterised once each.
  const float nodeScale = std::sqrt(m.a * m.a + m.b * m.b);
  if (std::abs(nodeScale - 1) > 1e-3f && fontSize > 0) {
    const float pixels = std::max(1.f, std::round(style.Size));
    const float q = pixels / static_cast<float>(fontSize);
    style = Style();
    style.Size *= q;
    style.Width *= q;
    style.Height *= q;
    s = q;
  }
  auto laid = SharedTextSystem().Layout(text, style);
  if (!laid || laid->Empty()) return;
  // Layout boxes run right and down from the rectangle's top-left corner, s layout pixels to a local unit.
  Affine2D box{m.a / s,
               m.b / s,
               -m.c / s,
               -m.d / s,
               m.a * r.xMin() + m.c * r.yMax() + m.tx,
               m.b * r.xMin() + m.d * r.yMax() + m.ty};
  if (axisAligned) {
    // Start the box on a whole output pixel so glyphs stay sharp.
    const float k = context.OutputScale();
    box.tx = std::round(box.tx * k) / k;
    box.ty = std::round(box.ty * k) / k;
  }
  context.DrawText(*laid, SharedTextSystem().Atlas(), c, box);
}

}  // namespace engine
