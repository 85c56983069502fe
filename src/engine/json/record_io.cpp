#include "engine/json/record_io.hpp"

#include <fmt/core.h>

namespace engine::json::detail {

void ThrowKind(const char* expected, const char* got) {
  throw JsonError(fmt::format("expected {}, got {}", expected, got));
}

void ThrowOutOfRange(std::string_view number, int bits, bool isSigned) {
  throw JsonError(fmt::format("number {} is out of range for a {}-bit {}integer", PrintableForError(number), bits,
                              isSigned ? "" : "unsigned "));
}

void ThrowNotInteger(double value) { throw JsonError(fmt::format("expected an integer, got {}", value)); }

double WidenFloat(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return static_cast<double>(value);
  double widened = 0;
  std::from_chars(buffer, end, widened);
  return widened;
}

}  // namespace engine::json::detail
