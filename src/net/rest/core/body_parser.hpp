// Parses a REST response body into the JSON document model with simdjson, about three times faster than the
// document model's own parser on the bodies the backend sends. It accepts and refuses exactly what
// engine::json::ParseJson does (a text simdjson refuses goes to ParseJson, whose JsonError is the failure):
// malformed text, invalid UTF-8 and nesting deeper than engine::json::kMaxDepth fail; a member named twice keeps
// its last value. Main thread only (one parser is reused).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace Tarkamon::rest_detail {

nlohmann::ordered_json ParseBody(std::string_view body);

}  // namespace Tarkamon::rest_detail
