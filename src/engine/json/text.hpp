// JSON text in and out, with the safety rules every reader and writer here shares:
// - ParseJson rejects malformed text, invalid UTF-8 and nesting deeper than kMaxDepth with JsonError (deep nesting
//   would later overflow the stack of the recursive copy and dump).
// - DumpJson writes compact text like the default writer ({"type":"ready","data":null}); a string that is not valid
//   UTF-8 is written with U+FFFD in place of the bad bytes and a warning is logged, instead of throwing.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine::json {

inline constexpr int kMaxDepth = 512;

nlohmann::ordered_json ParseJson(std::string_view text);

// indent < 0: compact; otherwise pretty-printed with that many spaces.
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);
std::string DumpJson(const nlohmann::json& value, int indent = -1);

}  // namespace engine::json
