#include "engine/text/text_shaper.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/text/char_classes.hpp"
#include "engine/text/line_breaker.hpp"
#include "engine/text/utf8.hpp"

namespace engine::text {
namespace {

constexpr float kFrom26Dot6 = 1.0f / 64.0f;

struct ShapedGlyph {
  uint32_t glyph;
  FaceId face;
  float xAdvance, xOffset, yOffset;  // pixels; offsets y-up as HarfBuzz gives them
  uint32_t cluster;                  // paragraph index of the first character the glyph draws
};

// A maximal stretch of a paragraph with one bidi level, script and face: what HarfBuzz shapes in one go.
struct Run {
  size_t begin, end;  // paragraph indices
  FriBidiLevel level;
  std::vector<ShapedGlyph> glyphs;  // in visual order (HarfBuzz reverses right-to-left runs)
};

// A line before placement: its glyphs in visual order with pen positions relative to the line's start.
struct PendingLine {
  std::vector<PositionedGlyph> glyphs;
  float width = 0;
  bool rtl = false;
  uint32_t sourceBegin = 0, sourceEnd = 0;
};

// Bidi levels of one paragraph (UBA rules P2 to I2 by FriBidi, with paired brackets), then L1 for the paragraph's
// trailing whitespace, which ends its last line.
std::vector<FriBidiLevel> Levels(const char32_t* text, size_t len, bool rtl) {
  std::vector<FriBidiLevel> levels(len, rtl ? 1 : 0);
  std::vector<FriBidiCharType> types(len);
  std::vector<FriBidiBracketType> brackets(len);
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text);
  const auto n = static_cast<FriBidiStrIndex>(len);
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), rtl ? 1 : 0);
    return levels;
  }
  for (size_t i = len; i-- > 0;) {
    const FriBidiCharType t = types[i];
    if (!(t == FRIBIDI_TYPE_WS || FRIBIDI_IS_ISOLATE(t) || t == FRIBIDI_TYPE_BN)) break;
    levels[i] = rtl ? 1 : 0;
  }
  return levels;
}

// The script of each character, with Common and Inherited ones (spaces, digits, punctuation, marks) taking the
// script around them, so that they shape with their neighbours.
std::vector<hb_script_t> Scripts(const char32_t* text, size_t len) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(len);
  const auto isReal = [](hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
  };
  hb_script_t last = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < len; ++i) {
    scripts[i] = hb_unicode_script(unicode, text[i]);
    if (isReal(scripts[i])) {
      last = scripts[i];
    } else if (last != HB_SCRIPT_INVALID) {
      scripts[i] = last;
    }
  }
  // Leading neutrals take the first real script after them.
  size_t first = 0;
  while (first < len && !isReal(hb_unicode_script(unicode, text[first]))) ++first;
  const hb_script_t lead = first < len ? scripts[first] : HB_SCRIPT_COMMON;
  for (size_t i = 0; i < first; ++i) scripts[i] = lead;
  return scripts;
}

void ShapeRun(FontLibrary& fonts, hb_buffer_t* buffer, const char32_t* paragraph, size_t paragraphLength, FaceId face,
              hb_script_t script, hb_language_t language, long size26, Run& run) {
  run.glyphs.clear();
  hb_font_t* font = fonts.ShapingFont(face);
  if (!font) return;
  hb_font_set_scale(font, static_cast<int>(size26), static_cast<int>(size26));
  hb_buffer_clear_contents(buffer);
  unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;  // joiners and bidi marks shape, but draw nothing
  if (run.begin == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (run.end == paragraphLength) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  // The whole paragraph goes in as context, so letters join across a change of face or level.
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(paragraph), static_cast<int>(paragraphLength),
                      static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
  hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, script);
  hb_buffer_set_language(buffer, language);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  run.glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    run.glyphs.push_back({infos[i].codepoint, face, static_cast<float>(positions[i].x_advance) * kFrom26Dot6,
                          static_cast<float>(positions[i].x_offset) * kFrom26Dot6,
                          static_cast<float>(positions[i].y_offset) * kFrom26Dot6, infos[i].cluster});
  }
}

// Rule L2 on the pieces of one line: from the highest level down to the lowest odd one, reverse every maximal
// sequence of pieces at that level or above.
template <class Piece>
void ReorderVisually(std::vector<Piece>& pieces) {
  if (pieces.empty()) return;
  FriBidiLevel highest = 0, lowestOdd = 127;
  for (const Piece& p : pieces) {
    highest = std::max(highest, p.level);
    if (p.level & 1) lowestOdd = std::min(lowestOdd, p.level);
  }
  for (FriBidiLevel level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < pieces.size() && pieces[j].level >= level) ++j;
      std::reverse(pieces.begin() + static_cast<ptrdiff_t>(i), pieces.begin() + static_cast<ptrdiff_t>(j));
      i = j;
    }
  }
}

bool ValidBoxSide(float v) { return v > 0; }  // false for NaN too; +inf means unbounded

}  // namespace

TextShaper::TextShaper(FontLibrary& fonts) : fonts(fonts), buffer(hb_buffer_create()) {}

TextShaper::~TextShaper() { hb_buffer_destroy(buffer); }

TextLayout TextShaper::Layout(std::string_view text, const TextStyle& style) {
  TextLayout layout;
  if (!fonts.Valid(style.Font)) return layout;
  if (!(style.Size > 0) || !std::isfinite(style.Size)) return layout;
  if (!ValidBoxSide(style.Width) || !ValidBoxSide(style.Height)) return layout;
  const float pixelSize = std::min(style.Size, kMaxPixelSize);
  const long size26 = std::max(1L, std::lround(static_cast<double>(pixelSize) * 64.0));
  const float spacing = style.LineSpacing > 0 && std::isfinite(style.LineSpacing) ? style.LineSpacing : 1.0f;
  const hb_language_t language =
      style.Language.empty() ? HB_LANGUAGE_INVALID : hb_language_from_string(style.Language.c_str(), -1);

  const DecodedText decoded = DecodeForLayout(text);
  const std::vector<char32_t>& cps = decoded.CodePoints;
  const size_t n = cps.size();
  if (n == 0) return layout;
  const auto sourceAt = [&](size_t i) { return i < n ? decoded.SourceOffsets[i] : static_cast<uint32_t>(text.size()); };

  // --- Paragraphs and their directions ---
  std::vector<std::pair<size_t, size_t>> paragraphs;
  for (size_t begin = 0;;) {
    size_t end = begin;
    while (end < n && cps[end] != '\n') ++end;
    paragraphs.emplace_back(begin, end);
    if (end == n) break;
    begin = end + 1;
  }
  std::vector<bool> rtl(paragraphs.size(), style.Direction == TextDirection::RightToLeft);
  if (style.Direction == TextDirection::Auto) {
    std::vector<std::optional<bool>> strong;
    for (const auto& [b, e] : paragraphs) strong.push_back(FirstStrongIsRightToLeft({cps.data() + b, e - b}));
    for (size_t p = 0; p < paragraphs.size(); ++p) {
      std::optional<bool> dir = strong[p];
      for (size_t q = p; !dir && q-- > 0;) dir = strong[q];
      for (size_t q = p + 1; !dir && q < strong.size(); ++q) dir = strong[q];
      rtl[p] = dir.value_or(false);
    }
  }

  // --- A face for every character ---
  std::vector<FaceId> faces(n, style.Font);
  for (size_t i = 0; i < n; ++i) {
    const char32_t cp = cps[i];
    if (cp == '\n') continue;
    const bool hasBase = i > 0 && cps[i - 1] != '\n';
    if (hasBase && FollowsPreviousFace(cp) && (!IsCombiningMark(cp) || fonts.HasGlyph(faces[i - 1], cp))) {
      faces[i] = faces[i - 1];
    } else {
      faces[i] = fonts.FaceFor(style.Font, cp);
    }
  }

  // --- Per paragraph: levels, runs, shaping, line breaking ---
  std::vector<PendingLine> lines;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    const auto [begin, end] = paragraphs[p];
    const size_t len = end - begin;
    if (len == 0) {
      PendingLine empty;
      empty.rtl = rtl[p];
      empty.sourceBegin = empty.sourceEnd = sourceAt(begin);
      lines.push_back(std::move(empty));
      continue;
    }
    const char32_t* para = cps.data() + begin;
    const FaceId* paraFaces = faces.data() + begin;
    const std::vector<FriBidiLevel> levels = Levels(para, len, rtl[p]);
    const std::vector<hb_script_t> scripts = Scripts(para, len);

    std::vector<Run> runs;
    for (size_t start = 0; start < len;) {
      size_t stop = start + 1;
      while (stop < len && levels[stop] == levels[start] && scripts[stop] == scripts[start] &&
             paraFaces[stop] == paraFaces[start]) {
        ++stop;
      }
      Run run{start, stop, levels[start], {}};
      ++shapeCount;
      ShapeRun(fonts, buffer, para, len, paraFaces[start], scripts[start], language, size26, run);
      runs.push_back(std::move(run));
      start = stop;
    }

    std::vector<float> advances(len, 0.0f);
    float width = 0;
    for (const Run& run : runs) {
      for (const ShapedGlyph& g : run.glyphs) {
        advances[std::min<size_t>(g.cluster, len - 1)] += g.xAdvance;
        width += g.xAdvance;
      }
    }
    std::vector<LineRange> ranges{{0, len}};
    if (style.Wrap && std::isfinite(style.Width) && width > style.Width + 1e-3f) {
      ranges = BreakLines({para, len}, advances, style.Width);
    }

    // Lines break at spaces, which never join: a line's glyphs are its runs' glyphs, cut at the line's ends.
    struct Piece {
      const Run* run;
      size_t from, to;
      FriBidiLevel level;
    };
    for (const LineRange& range : ranges) {
      std::vector<Piece> pieces;
      for (const Run& run : runs) {
        const size_t from = std::max(run.begin, range.Begin), to = std::min(run.end, range.End);
        if (from < to) pieces.push_back({&run, from, to, run.level});
      }
      ReorderVisually(pieces);
      PendingLine line;
      line.rtl = rtl[p];
      line.sourceBegin = sourceAt(begin + range.Begin);
      line.sourceEnd = sourceAt(begin + range.End);
      float pen = 0;
      for (const Piece& piece : pieces) {
        for (const ShapedGlyph& g : piece.run->glyphs) {
          if (g.cluster < piece.from || g.cluster >= piece.to) continue;
          line.glyphs.push_back({g.glyph, g.face, pen + g.xOffset, -g.yOffset, sourceAt(begin + g.cluster)});
          pen += g.xAdvance;
        }
      }
      line.width = pen;
      lines.push_back(std::move(line));
    }
  }

  // --- Placement in the box ---
  const FaceMetrics metrics = fonts.Metrics(style.Font, pixelSize);
  const float lineHeight = metrics.LineHeight;
  const float lineAdvance = lineHeight * spacing;
  const float halfGap = (lineHeight - (metrics.Ascender - metrics.Descender)) / 2;
  float widest = 0;
  for (const PendingLine& l : lines) widest = std::max(widest, l.width);
  const float contentHeight = static_cast<float>(lines.size() - 1) * lineAdvance + lineHeight;
  layout.PixelSize = pixelSize;
  layout.BoxWidth = std::isfinite(style.Width) ? style.Width : widest;
  layout.BoxHeight = std::isfinite(style.Height) ? style.Height : contentHeight;
  float top = 0;
  if (style.VAlign == VerticalAlign::Middle) top = (layout.BoxHeight - contentHeight) / 2;
  if (style.VAlign == VerticalAlign::Bottom) top = layout.BoxHeight - contentHeight;

  float left = layout.BoxWidth, right = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    PendingLine& pending = lines[i];
    LineBox box;
    box.Width = pending.width;
    box.Height = lineHeight;
    if (style.Align == HorizontalAlign::Center) box.X = (layout.BoxWidth - pending.width) / 2;
    if (style.Align == HorizontalAlign::Right) box.X = layout.BoxWidth - pending.width;
    box.Y = top + static_cast<float>(i) * lineAdvance;
    box.Baseline = box.Y + halfGap + metrics.Ascender;
    box.FirstGlyph = static_cast<uint32_t>(layout.Glyphs.size());
    box.GlyphCount = static_cast<uint32_t>(pending.glyphs.size());
    box.SourceBegin = pending.sourceBegin;
    box.SourceEnd = pending.sourceEnd;
    box.RightToLeft = pending.rtl;
    for (PositionedGlyph g : pending.glyphs) {
      g.X += box.X;
      g.Y += box.Baseline;
      layout.Glyphs.push_back(g);
    }
    left = std::min(left, box.X);
    right = std::max(right, box.X + box.Width);
    layout.Lines.push_back(box);
  }
  layout.X = std::min(left, right);
  layout.Width = right - layout.X;
  layout.Y = top;
  layout.Height = contentHeight;
  return layout;
}

}  // namespace engine::text
