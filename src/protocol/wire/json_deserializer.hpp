// Reads the "data" of a parsed inbound match message as the record its type expects.
//
//   auto state = JsonDeserializer::DeserializeData<std::optional<GameState>>(messageObj);
//
// A message without a "data" member fails with std::runtime_error "Message of type '<type>' did not contain a
// 'data' field."; a value of the wrong kind fails with engine::json::JsonError. The conversion follows
// engine/json/record_io.hpp: JSON null gives the empty value (nullopt for an optional), unknown members are
// ignored, absent members keep their zero value.
//
// Heavy (nlohmann/json.hpp): include it from .cpp files only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/json/record_io.hpp"

namespace Tarkamon {

class JsonDeserializer {
 public:
  template <class T>
  static T DeserializeData(const nlohmann::ordered_json& messageObj) {
    return engine::json::FromJson<T>(DataOf(messageObj));
  }

  // The "data" member of messageObj; throws the missing-data error when there is none (or messageObj is no object).
  static const nlohmann::ordered_json& DataOf(const nlohmann::ordered_json& messageObj);
  // The message's "type" as text: a string as it is, another scalar as its JSON text, "" when absent or null.
  static std::string TypeText(const nlohmann::ordered_json& messageObj);
};

}  // namespace Tarkamon
