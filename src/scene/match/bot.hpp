// The driver of a server bot's turns on this client (a scene-scoped single instance): the map hands it every tile
// it fills while the opponent is a bot; on the bot's turn it attacks a tile within the bot's reach and answers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/single_instance.hpp"

namespace Tarkamon::scene {

class Tile;

class Bot : public engine::Singleton<Bot> {
 public:
  Tile* targetTile = nullptr;

  void Init(Tile* tile, const std::string& id);
  void ReconnectBot();
};

}  // namespace Tarkamon::scene
