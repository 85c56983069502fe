/*
 * Builds an envelope from by-value arguments that are moved into the members, sparing a second
 * copy.
 */
#include "protocol/wire/game_message.hpp"

#include <utility>

namespace Tarkamon {

GameMessage::GameMessage(std::string type, engine::json::Raw data, std::string clientID)
    : Type(std::move(type)), Data(std::move(data)), ClientID(std::move(clientID)) {}

}  // namespace Tarkamon
