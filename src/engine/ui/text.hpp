// An interface label: UTF-8 text laid out in its rectangle by the text platform (bidirectional, shaped, Persian
// paragraphs right to left with digits kept in reading order, wrapped at spaces), drawn from the glyph atlas.
// The layout is made again only when the text or its style (font, size, alignment, wrapping, spacing, the
// rectangle's size) changed. An empty text, a zero-size rectangle or a font that is not installed (logged once)
// draws nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/text_types.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_element.hpp"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class FontStyle { Normal, Bold };

  std::string font{"Noto Sans Arabic"};
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 1;

  Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

  const std::string& GetText() const { return text; }
  void SetText(std::string_view value);

  // The layout for the present text, style and rectangle (cached).
  std::shared_ptr<const text::TextLayout> Layout();
  text::TextStyle Style() const;

  float PreferredWidth() const override;
  float PreferredHeight() const override;

  void Draw(RenderContext& context) override;

 private:
  std::string text;
  std::string laidText;
  text::TextStyle laidStyle;
  std::shared_ptr<const text::TextLayout> layout;
};

}  // namespace engine
