// The envelope of every match message on the socket: {"type": ..., "data": ..., "client_id": ...}, written in that
// order with all three members present ("data" may be null). Inbound, only "type" and "data" are read.
#pragma once

#include <string>

#include "engine/json/field.hpp"
#include "engine/json/raw.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon {

struct GameMessage {
  std::string Type;
  engine::json::Raw Data;
  std::string ClientID;

  GameMessage() = default;
  GameMessage(std::string type, engine::json::Raw data, std::string clientID);

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F(protocol::kType, &GameMessage::Type), F(protocol::kData, &GameMessage::Data),
                      F(protocol::kClientId, &GameMessage::ClientID)};
  }
};

}  // namespace Tarkamon
