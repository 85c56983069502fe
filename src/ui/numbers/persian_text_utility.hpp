// Latin digits to Persian digits for short texts such as the match clock ("3:07" -> "۳:۰۷"). The digit code c
// becomes c | 0x06C0 (U+06F0..U+06F9); every other character is kept as it is. Text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace Tarkamon {

class PersianTextUtility {
 public:
  static std::string ToPersianNumbers(std::string_view input);
};

}  // namespace Tarkamon
