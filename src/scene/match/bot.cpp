#include "scene/match/bot.hpp"

namespace Tarkamon::scene {

void Bot::Init(Tile*, const std::string&) {}

void Bot::ReconnectBot() {}

}  // namespace Tarkamon::scene
