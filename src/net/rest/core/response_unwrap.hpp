// The non-generic steps of unwrapping a successful REST response, shared by every WebRequestBase<T> call.
// Heavy (nlohmann): included only by web_request_base.hpp.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Tarkamon::rest_detail {

// Parses body as a JSON object, logs it as "[API Response] <body>" (every "token" member's value masked, at any
// depth; only the head of a long body, see BodyForLog) and takes the wanted value: data[jsonKey], data itself for an
// empty key, the whole object without "data". Throws on malformed text, a non-object, or a key that is not there.
nlohmann::ordered_json TakeSuccessValue(std::string_view body, std::string_view jsonKey);

// The text logged for a parsed body: the body as received, or, when it holds a "token" member anywhere, the
// document written again with each such value replaced by "***"; of either, only the first
// engine::log::kExcerptBytes with the body's size after them (engine::log::Excerpt), so a body of megabytes,
// retried, cannot fill the log.
std::string BodyForLog(const nlohmann::ordered_json& root, std::string_view body);

}  // namespace Tarkamon::rest_detail
