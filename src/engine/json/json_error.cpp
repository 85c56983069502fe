#include "engine/json/json_error.hpp"

#include <fmt/core.h>

namespace engine::json {
namespace {

std::string Describe(const std::string& path, const std::string& reason) {
  if (path.empty()) return "JSON: " + reason;
  return fmt::format("JSON member '{}': {}", path, reason);
}

// Joins an outer segment to the inner path: "tiles" + "[3].gold" and "question" + "id" -> "question.id".
std::string Join(std::string outer, const std::string& inner) {
  if (inner.empty()) return outer;
  if (inner.front() != '[') outer += '.';
  return outer + inner;
}

}  // namespace

JsonError::JsonError(std::string reason) : JsonError(std::string(), std::move(reason)) {}

JsonError::JsonError(std::string path_, std::string reason_)
    : std::runtime_error(Describe(path_, reason_)), path(std::move(path_)), reason(std::move(reason_)) {}

JsonError JsonError::InMember(std::string_view name) const { return JsonError(Join(std::string(name), path), reason); }

JsonError JsonError::InIndex(std::size_t index) const {
  return JsonError(Join(fmt::format("[{}]", index), path), reason);
}

JsonError JsonError::InKey(std::string_view key) const {
  return JsonError(Join(fmt::format("[{}]", QuoteForError(key)), path), reason);
}

std::string PrintableForError(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else
      out += fmt::format("\\x{:02x}", c);
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

std::string QuoteForError(std::string_view text) { return '"' + PrintableForError(text) + '"'; }

}  // namespace engine::json
