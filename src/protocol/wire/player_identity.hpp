// Who a user id belongs to. "Mine" is exact, case-sensitive equality with the local player's id; a server bot's
// id contains "bot" in lower case (an id with only "BOT" is a person's).
#pragma once

#include <string_view>

namespace Tarkamon {

bool IsBotUserId(std::string_view userId);

}  // namespace Tarkamon
