#include "engine/json/text.hpp"

#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "engine/json/json_error.hpp"
#include "engine/log/log.hpp"

namespace engine::json {
namespace {

// Finds the nesting depth before the parser builds anything; brackets inside strings do not count.
bool NestedTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// nlohmann messages start with "[json.exception.parse_error.101] " and may quote the offending bytes.
std::string CleanMessage(const std::exception& e) {
  std::string_view m = e.what();
  if (!m.empty() && m.front() == '[') {
    if (auto close = m.find("] "); close != std::string_view::npos) m.remove_prefix(close + 2);
  }
  return PrintableForError(m, 200);
}

template <class J>
std::string Dump(const J& value, int indent) {
  try {
    return value.dump(indent);
  } catch (const nlohmann::json::type_error&) {
    // Only invalid UTF-8 makes dump throw; the text must still go out rather than lose the whole message.
    log::Warning("[JSON] A string that is not valid UTF-8 was written with U+FFFD in place of the bad bytes");
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace

nlohmann::ordered_json ParseJson(std::string_view text) {
  if (NestedTooDeep(text)) throw JsonError(fmt::format("malformed text: nested deeper than {} levels", kMaxDepth));
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw JsonError("malformed text: " + CleanMessage(e));
  }
}

std::string DumpJson(const nlohmann::ordered_json& value, int indent) { return Dump(value, indent); }

std::string DumpJson(const nlohmann::json& value, int indent) { return Dump(value, indent); }

}  // namespace engine::json
