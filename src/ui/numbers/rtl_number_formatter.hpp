// Player-facing numbers: grouped by thousands with commas (invariant culture "N" formats: comma every three
// digits, full stop before decimals, ASCII minus first), optionally in Persian digits (U+06F0-U+06F9).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tarkamon {

class RTLNumberFormatter {
 public:
  // Integers of up to 64 bits: "1,234,567", or "۱,۲۳۴,۵۶۷" with Persian digits.
  template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))) static std::string
      Format(T value, bool persianDigits = true) {
    return FormatInteger(static_cast<std::int64_t>(value), persianDigits);
  }
  // A float passed where an integer is expected would be truncated silently: name the decimals instead.
  template <std::floating_point T>
  static std::string Format(T value, bool persianDigits = true) = delete;

  // Exactly `decimals` digits after the full stop (0..100), halves rounded away from zero on the value's exact
  // binary expansion; "NaN", "Infinity" and "-Infinity" for the special values. A value that rounds to zero
  // carries no minus sign.
  static std::string Format(double value, int decimals, bool persianDigits = true);

  // Every Latin digit becomes its Persian digit; everything else (comma, full stop, signs, letters) stays.
  static std::string ToPersianDigits(std::string_view input);

 private:
  static std::string FormatInteger(std::int64_t value, bool persianDigits);
};

}  // namespace Tarkamon
