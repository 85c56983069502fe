#include "ui/numbers/number_converter.hpp"

namespace Tarkamon {

std::string NumberConverter::ToEnglishNumbers(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    auto lead = static_cast<unsigned char>(input[i]);
    if (i + 1 < input.size()) {
      auto next = static_cast<unsigned char>(input[i + 1]);
      // U+06F0..U+06F9 is 0xDB 0xB0..0xB9; U+0660..U+0669 is 0xD9 0xA0..0xA9.
      if (lead == 0xDB && next >= 0xB0 && next <= 0xB9) {
        out.push_back(static_cast<char>('0' + (next - 0xB0)));
        ++i;
        continue;
      }
      if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9) {
        out.push_back(static_cast<char>('0' + (next - 0xA0)));
        ++i;
        continue;
      }
    }
    out.push_back(input[i]);
  }
  return out;
}

}  // namespace Tarkamon
