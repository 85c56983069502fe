// Digits typed by the player (phone number, one-time code) may be Persian (U+06F0-U+06F9) or Arabic-Indic
// (U+0660-U+0669); they are read as Latin digits. Every other character is kept. Text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace Tarkamon {

class NumberConverter {
 public:
  static std::string ToEnglishNumbers(std::string_view input);
};

}  // namespace Tarkamon
