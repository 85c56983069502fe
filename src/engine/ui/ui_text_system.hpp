// The one text system of the interface (fonts, layout cache, glyph atlas), made on first use, and font faces by
// family name, looked up once each. Main loop only.
#pragma once

#include <string_view>

#include "engine/text/text_system.hpp"

namespace engine {

text::TextSystem& SharedTextSystem();
// kNoFace (logged once by the font library) for a family that is not installed.
text::FaceId FontFace(std::string_view family, bool bold = false);

}  // namespace engine
