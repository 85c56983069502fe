// Lays out one line of text (Persian right to left, shaped) and prints it as SVG path data, so generated art needs
// no font at run time. Used by gen_art.py; built by it with the system's raqm, FreeType and fontconfig.
//   text_paths "<fontconfig pattern>" <pixel size> "<text>"
// Output: "<width> <ascent> <descent>\n<path data>" in pixels, origin at the left end of the baseline, y down.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <raqm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct Pen {
  std::string d;
  double x = 0, y = 0;  // glyph origin, pixels
};

double Px(const FT_Vector* v, const Pen& p) { return p.x + v->x / 64.0; }
double Py(const FT_Vector* v, const Pen& p) { return p.y - v->y / 64.0; }

void Add(Pen& p, const char* cmd, std::initializer_list<const FT_Vector*> points) {
  p.d += cmd;
  for (const FT_Vector* v : points) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f ", Px(v, p), Py(v, p));
    p.d += buf;
  }
}

int MoveTo(const FT_Vector* to, void* u) {
  Add(*static_cast<Pen*>(u), "M", {to});
  return 0;
}
int LineTo(const FT_Vector* to, void* u) {
  Add(*static_cast<Pen*>(u), "L", {to});
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* u) {
  Add(*static_cast<Pen*>(u), "Q", {c, to});
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
  Add(*static_cast<Pen*>(u), "C", {c1, c2, to});
  return 0;
}

std::string FindFont(const char* pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return file;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: text_paths PATTERN SIZE TEXT\n");
    return 2;
  }
  const std::string file = FindFont(argv[1]);
  const int size = std::atoi(argv[2]);
  FT_Library lib;
  FT_Face face;
  if (file.empty() || FT_Init_FreeType(&lib) || FT_New_Face(lib, file.c_str(), 0, &face)) {
    std::fprintf(stderr, "no font for %s\n", argv[1]);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  raqm_t* rq = raqm_create();
  raqm_set_text_utf8(rq, argv[3], std::strlen(argv[3]));
  raqm_set_freetype_face(rq, face);
  raqm_set_par_direction(rq, RAQM_DIRECTION_RTL);
  if (!raqm_layout(rq)) return 1;
  size_t count = 0;
  raqm_glyph_t* glyphs = raqm_get_glyphs(rq, &count);
  Pen pen;
  FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  double x = 0;
  for (size_t i = 0; i < count; ++i) {
    if (FT_Load_Glyph(face, glyphs[i].index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
    pen.x = x + glyphs[i].x_offset / 64.0;
    pen.y = -glyphs[i].y_offset / 64.0;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
      pen.d += "Z ";
    }
    x += glyphs[i].x_advance / 64.0;
  }
  std::printf("%.2f %.2f %.2f\n%s\n", x, face->size->metrics.ascender / 64.0, -face->size->metrics.descender / 64.0,
              pen.d.c_str());
  raqm_destroy(rq);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
