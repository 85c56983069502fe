// The driver of a server bot's turns on this client (a scene-scoped single instance). The map hands it every tile
// it fills while the opponent is a bot; on a "turn_changed" naming the bot (or a rejoin that finds the turn with
// it) it plays a turn in the bot's name: up to two attacks four seconds apart, each opening a random tile within
// the bot's reach, asking for the removal of options, and answering with a random option among those left. It
// borrows the question panel's option components to hold the bot's question; the panel itself stays closed.
//
// Any turn change and the match's end stop the running turn; an attack checks, before each thing it sends, that the
// match runs ("game_started" seen, "game_ended" not) and that the turn is the bot's. It answers only with an option
// of the question its tile holds in the current state. With no tile in reach, no question on the tile or no option
// left, the attack ends without sending more.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/async/routine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/single_instance.hpp"
#include "protocol/wire/game_state.hpp"

namespace Tarkamon::scene {

class Tile;
class AnswerOption;

class Bot : public engine::Singleton<Bot> {
 public:
  Tile* baseTile = nullptr;
  std::optional<std::string> botId;
  std::vector<Tile*> attackableTiles;
  std::vector<AnswerOption*> answerOptions;
  std::vector<AnswerOption*> availableOptions;
  Tarkamon::Question currentQuestion;
  Tile* targetTile = nullptr;
  std::int32_t attackableTileIndex = 0;

  void Init(Tile* tile, const std::string& id);
  void ReconnectBot();
  void OnTurnChanged(const std::string& userId);

  bool TurnRunning() const { return botRoutine.Running(); }
  void Seed(unsigned seed) { random.seed(seed); }

 protected:
  void Start() override;

 private:
  void StartBotTurn();
  void StopBotTurn();
  bool IsBotTurn() const;
  bool IsOptionOfTileNow(std::int32_t tileId, const std::string& option) const;
  void RefreshAttackableTiles();
  engine::Task<void> TurnRoutine();
  engine::Task<void> Attack();

  engine::RoutineHandle botRoutine;
  std::mt19937 random{std::random_device{}()};
  engine::ScopedConnection turnChanged;
  engine::ScopedConnection gameEnded;
};

}  // namespace Tarkamon::scene
