#include "ui/numbers/persian_text_utility.hpp"

namespace Tarkamon {

std::string PersianTextUtility::ToPersianNumbers(std::string_view input) {
  if (input.empty()) return std::string();
  std::string out;
  out.reserve(input.size() * 2);
  for (char c : input) {
    // Bytes of multi-byte characters are never in '0'..'9', so walking bytes is walking characters here.
    if (c >= '0' && c <= '9') {
      char32_t persian = static_cast<char32_t>(c) | 0x06C0;
      out.push_back(static_cast<char>(0xC0 | (persian >> 6)));
      out.push_back(static_cast<char>(0x80 | (persian & 0x3F)));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace Tarkamon
