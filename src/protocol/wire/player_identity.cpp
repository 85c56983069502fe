/*
 * Matches "bot" at any position, so "x_bot7" counts and an empty id does not.
 */
#include "protocol/wire/player_identity.hpp"

namespace Tarkamon {

bool IsBotUserId(std::string_view userId) { return userId.find("bot") != std::string_view::npos; }

}  // namespace Tarkamon
