/*
 * Picks the data and type out of a parsed message; DataOf calls TypeText only to name the message
 * in its error.
 */
#include "protocol/wire/json_deserializer.hpp"

#include <fmt/core.h>

#include <stdexcept>

#include "engine/json/text.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon {

const nlohmann::ordered_json& JsonDeserializer::DataOf(const nlohmann::ordered_json& messageObj) {
  if (messageObj.is_object()) {
    auto it = messageObj.find(protocol::kData);
    // A null "data" counts as present. The reference points into messageObj, which must outlive
    // it.
    if (it != messageObj.end()) return *it;
  }
  throw std::runtime_error(fmt::format("Message of type '{}' did not contain a 'data' field.", TypeText(messageObj)));
}

std::string JsonDeserializer::TypeText(const nlohmann::ordered_json& messageObj) {
  // Must not throw: DataOf also comes here for a non-object, and its error then shows an empty
  // type.
  if (!messageObj.is_object()) return {};
  auto it = messageObj.find(protocol::kType);
  if (it == messageObj.end() || it->is_null()) return {};
  if (const auto* s = it->get_ptr<const std::string*>()) return *s;
  return engine::json::DumpJson(*it);
}

}  // namespace Tarkamon
