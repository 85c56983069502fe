#include "ui/numbers/rtl_number_formatter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tarkamon {

namespace {

constexpr int kMaxDecimals = 100;
// A double's exact decimal expansion never needs more fraction digits than this.
constexpr int kExactFractionDigits = 1100;

std::string GroupThousands(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  std::size_t lead = digits.size() % 3;
  if (lead == 0) lead = 3;
  out.append(digits.substr(0, lead));
  for (std::size_t i = lead; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits.substr(i, 3));
  }
  return out;
}

// Rounds the unsigned decimal text "123.456..." to `decimals` fraction digits, halves away from zero.
std::pair<std::string, std::string> RoundDecimalText(const std::string& exact, int decimals) {
  auto dot = exact.find('.');
  std::string whole = exact.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : exact.substr(dot + 1);
  fraction.resize(std::max<std::size_t>(fraction.size(), static_cast<std::size_t>(decimals) + 1), '0');
  bool roundUp = fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals));
  if (roundUp) {
    std::string digits = whole + fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
    whole = digits.substr(0, digits.size() - fraction.size());
    fraction = digits.substr(digits.size() - fraction.size());
  }
  return {whole, fraction};
}

}  // namespace

std::string RTLNumberFormatter::FormatInteger(std::int64_t value, bool persianDigits) {
  // The magnitude of the smallest 64-bit value does not fit a signed type.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string text = GroupThousands(fmt::format("{}", magnitude));
  if (value < 0) text.insert(text.begin(), '-');
  return persianDigits ? ToPersianDigits(text) : text;
}

std::string RTLNumberFormatter::Format(double value, int decimals, bool persianDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  decimals = std::clamp(decimals, 0, kMaxDecimals);

  auto [whole, fraction] = RoundDecimalText(fmt::format("{:.{}f}", std::fabs(value), kExactFractionDigits), decimals);
  bool zero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
              std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });

  std::string text = GroupThousands(whole);
  if (decimals > 0) text += "." + fraction;
  if (value < 0 && !zero) text.insert(text.begin(), '-');
  return persianDigits ? ToPersianDigits(text) : text;
}

std::string RTLNumberFormatter::ToPersianDigits(std::string_view input) {
  std::string out;
  out.reserve(input.size() * 2);
  for (char c : input) {
    if (c >= '0' && c <= '9') {
      // U+06F0 + d in UTF-8: 0xDB, 0xB0 + d.
      out.push_back(static_cast<char>(0xDB));
      out.push_back(static_cast<char>(0xB0 + (c - '0')));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace Tarkamon
