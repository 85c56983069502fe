#include "game/session/game_session.hpp"

#include <stdexcept>
#include <utility>

#include "content/catalogue/game_data.hpp"
#include "engine/async/when.hpp"
#include "engine/log/log.hpp"

namespace Tarkamon {
namespace {

const std::string& AppearanceOf(const MatchedPlayer& player, const char* key) {
  auto it = player.Appearance.find(key);
  if (it == player.Appearance.end())
    throw std::out_of_range(std::string("The given key '") + key + "' was not present in the dictionary.");
  return it->second;
}

}  // namespace

engine::Task<void> GameSession::SetMatchedPlayer(Tarkamon::MatchedPlayer player) {
  const std::string flagId = AppearanceOf(player, "flag");
  const std::string flagBaseId = AppearanceOf(player, "flag_base");
  const std::string castleId = AppearanceOf(player, "castle");
  const std::shared_ptr<bool> life = LifeToken();
  // Named tasks: GCC 12 mishandles some temporaries in a co_await operand.
  auto flagLoad = GameData::Get<FlagSO>(flagId);
  auto flagBaseLoad = GameData::Get<FlagBaseSO>(flagBaseId);
  auto castleLoad = GameData::Get<CastleSO>(castleId);
  auto all = engine::WhenAll(flagLoad, flagBaseLoad, castleLoad);
  co_await all;
  if (!*life) co_return;
  player.FlagSO = flagLoad.Result();
  player.FlagBaseSO = flagBaseLoad.Result();
  player.CastleSO = castleLoad.Result();
  matchedPlayer = std::make_shared<const Tarkamon::MatchedPlayer>(std::move(player));
  engine::log::Info("GameSession stored matched player: {}", matchedPlayer->DisplayName);
}

void GameSession::ResetSession() {
  matchedPlayer.reset();
  engine::log::Info("GameSession data reset.");
}

}  // namespace Tarkamon
