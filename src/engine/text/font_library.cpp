#include "engine/text/font_library.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/log/log.hpp"

namespace engine::text {

// --- State ---------------------------------------------------------------------------------------------------

namespace {

struct Face {
  FT_Face ft = nullptr;
  std::string path;
  int index = 0;
  std::string family;
  bool bold = false;
  long size26 = -1;  // size currently set on ft, 26.6 pixels
  hb_font_t* shaping = nullptr;
  // Fallback order for this face as primary, from fontconfig; computed on first need.
  bool fallbackSorted = false;
  FcFontSet* fallback = nullptr;
  std::unordered_map<char32_t, FaceId> fallbackFor;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

long To26Dot6(float pixels) { return std::lround(static_cast<double>(pixels) * 64.0); }

}  // namespace

struct FontLibrary::State {
  FT_Library ft = nullptr;
  FcConfig* fc = nullptr;
  bool unavailableLogged = false;
  std::deque<Face> faces;  // FaceId n is faces[n - 1]; a deque keeps references stable as faces open
  std::map<std::pair<std::string, int>, FaceId> byFile;
  std::set<std::pair<std::string, int>> failedFiles;
  std::map<std::pair<std::string, FontWeight>, FaceId> byFamily;  // kNoFace entries remember a logged miss

  Face* Get(FaceId id) {
    if (id == kNoFace || id > faces.size()) return nullptr;
    return &faces[id - 1];
  }
  const Face* Get(FaceId id) const {
    if (id == kNoFace || id > faces.size()) return nullptr;
    return &faces[id - 1];
  }

  bool Ready() {
    if (ft && fc) return true;
    if (!unavailableLogged) {
      unavailableLogged = true;
      log::Error("[Text] font services unavailable (FreeType {}, fontconfig {}): no text is laid out",
                 ft ? "ready" : "failed", fc ? "ready" : "failed");
    }
    return false;
  }

  FaceId OpenFile(const std::string& path, int index, bool logFailure) {
    const auto key = std::make_pair(path, index);
    if (auto it = byFile.find(key); it != byFile.end()) return it->second;
    if (failedFiles.count(key)) return kNoFace;
    FT_Face face = nullptr;
    FT_Error error = FT_New_Face(ft, path.c_str(), index, &face);
    if (error == 0 && !FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      face = nullptr;
      error = -1;
    }
    if (error != 0) {
      failedFiles.insert(key);
      if (logFailure)
        log::Error("[Text] cannot open font file \"{}\" (face {}): FreeType error {}", path, index, error);
      return kNoFace;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    Face record;
    record.ft = face;
    record.path = path;
    record.index = index;
    record.family = face->family_name ? face->family_name : "";
    record.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    faces.push_back(std::move(record));
    const FaceId id = static_cast<FaceId>(faces.size());
    byFile[key] = id;
    return id;
  }

  // Fontconfig's ordered list of faces to try after `face`, trimmed to those that add coverage.
  FcFontSet* Fallback(Face& face) {
    if (face.fallbackSorted) return face.fallback;
    face.fallbackSorted = true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    face.fallback = FcFontSort(fc, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    return face.fallback;
  }

  ~State() {
    for (Face& f : faces) {
      if (f.shaping) hb_font_destroy(f.shaping);
      if (f.fallback) FcFontSetDestroy(f.fallback);
      if (f.ft) FT_Done_Face(f.ft);
    }
    if (fc) FcConfigDestroy(fc);
    if (ft) FT_Done_FreeType(ft);
  }
};

// --- FontLibrary ---------------------------------------------------------------------------------------------

FontLibrary::FontLibrary() : state(std::make_unique<State>()) {
  if (FT_Init_FreeType(&state->ft) != 0) state->ft = nullptr;
  state->fc = FcInitLoadConfigAndFonts();
}

FontLibrary::~FontLibrary() = default;

FaceId FontLibrary::Find(std::string_view family, FontWeight weight) {
  const auto key = std::make_pair(Lower(family), weight);
  if (auto it = state->byFamily.find(key); it != state->byFamily.end()) return it->second;
  FaceId id = kNoFace;
  if (state->Ready() && !family.empty()) {
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(state->fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(state->fc, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) {
      // Fontconfig always answers with something; only a face that really carries the family counts.
      bool sameFamily = false;
      FcChar8* matched = nullptr;
      for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &matched) == FcResultMatch; ++n) {
        if (FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) sameFamily = true;
      }
      FcChar8* file = nullptr;
      int index = 0;
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        id = state->OpenFile(reinterpret_cast<const char*>(file), index, true);
      }
      FcPatternDestroy(match);
    }
    if (id == kNoFace) log::Error("[Text] font family \"{}\" is not installed: its texts are not drawn", name);
  } else if (family.empty()) {
    log::Error("[Text] a text asked for a font with no family name: it is not drawn");
  }
  state->byFamily[key] = id;
  return id;
}

FaceId FontLibrary::Open(const std::string& path, int index) {
  if (!state->Ready()) return kNoFace;
  return state->OpenFile(path, index, true);
}

FaceId FontLibrary::FaceFor(FaceId primary, char32_t cp) {
  Face* face = state->Get(primary);
  if (!face) return kNoFace;
  if (FT_Get_Char_Index(face->ft, cp) != 0) return primary;
  if (auto it = face->fallbackFor.find(cp); it != face->fallbackFor.end()) return it->second;
  FaceId chosen = primary;
  if (FcFontSet* set = state->Fallback(*face)) {
    for (int i = 0; i < set->nfont && chosen == primary; ++i) {
      FcPattern* candidate = set->fonts[i];
      FcCharSet* charset = nullptr;
      FcBool scalable = FcTrue, colour = FcFalse;
      FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable);
      FcPatternGetBool(candidate, FC_COLOR, 0, &colour);
      if (!scalable || colour) continue;
      if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
      if (!FcCharSetHasChar(charset, cp)) continue;
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
      // A broken fallback file is skipped quietly: the next candidate serves.
      const FaceId id = state->OpenFile(reinterpret_cast<const char*>(file), index, false);
      if (const Face* f = state->Get(id); f && FT_Get_Char_Index(f->ft, cp) != 0) chosen = id;
    }
  }
  face->fallbackFor[cp] = chosen;
  return chosen;
}

bool FontLibrary::HasGlyph(FaceId face, char32_t cp) const {
  const Face* f = state->Get(face);
  return f && FT_Get_Char_Index(f->ft, cp) != 0;
}

std::string FontLibrary::FamilyName(FaceId face) const {
  const Face* f = state->Get(face);
  return f ? f->family : std::string();
}

std::string FontLibrary::FilePath(FaceId face) const {
  const Face* f = state->Get(face);
  return f ? f->path : std::string();
}

FaceMetrics FontLibrary::Metrics(FaceId face, float pixelSize) const {
  const Face* f = state->Get(face);
  if (!f || f->ft->units_per_EM == 0) return {};
  const float scale = pixelSize / static_cast<float>(f->ft->units_per_EM);
  FaceMetrics m;
  m.Ascender = static_cast<float>(f->ft->ascender) * scale;
  m.Descender = static_cast<float>(f->ft->descender) * scale;
  m.LineHeight = std::max(static_cast<float>(f->ft->height) * scale, m.Ascender - m.Descender);
  return m;
}

FT_FaceRec_* FontLibrary::Native(FaceId face) const {
  const Face* f = state->Get(face);
  return f ? f->ft : nullptr;
}

bool FontLibrary::SetPixelSize(FaceId face, float pixelSize) {
  Face* f = state->Get(face);
  if (!f) return false;
  const long size26 = std::max(1L, To26Dot6(pixelSize));
  if (f->size26 == size26) return true;
  if (FT_Set_Char_Size(f->ft, 0, size26, 72, 72) != 0) return false;
  f->size26 = size26;
  return true;
}

hb_font_t* FontLibrary::ShapingFont(FaceId face) {
  Face* f = state->Get(face);
  if (!f) return nullptr;
  if (!f->shaping) {
    // HarfBuzz's own OpenType functions: advances straight from the font's metrics tables, unhinted, scaled by
    // the font's scale alone, so shaping never depends on the size currently set on the FreeType face.
    hb_face_t* hbFace = hb_ft_face_create_referenced(f->ft);
    f->shaping = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
  }
  return f->shaping;
}

}  // namespace engine::text
