/*
 * Plays the bot's turn as one routine that game events start and stop. OnTurnChanged and
 * ReconnectBot both end a running routine before they may start another, and Attack does the work:
 * it picks a tile, opens its question, fills the shared option components and later reads back
 * which of them are still interactable. Init has to supply the bot's id first, because without it
 * no turn starts.
 */
#include "screens/match/bot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/async/waits.hpp"
#include "engine/log/log.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

Game_QuestionPanel* QuestionPanel() {
  auto* controller = UiController::Instance();
  return controller ? controller->GetPanel<Game_QuestionPanel>() : nullptr;
}

}  // namespace

// Without a Game instance at this moment nothing is connected, and then only ReconnectBot can
// start a turn.
void Bot::Start() {
  if (Game* game = Game::Instance()) {
    turnChanged = game->OnTurnChanged.Connect(this, &Bot::OnTurnChanged);
    gameEnded = game->OnGameEnd.Connect([this](const GameEndModel&) { StopBotTurn(); });
  }
}

// A later call replaces the id and the tile. The option components are kept as they were when the
// panel cannot be found.
void Bot::Init(Tile* tile, const std::string& id) {
  botId = id;
  baseTile = tile;
  if (Game_QuestionPanel* panel = QuestionPanel()) answerOptions = panel->GetAnswerOption();
}

// The stop comes first even when the id is the bot's, so a repeated event restarts the turn
// instead of running two.
void Bot::OnTurnChanged(const std::string& userId) {
  StopBotTurn();
  if (botId && userId == *botId) StartBotTurn();
}

void Bot::ReconnectBot() {
  StopBotTurn();
  if (IsBotTurn()) StartBotTurn();
}

bool Bot::IsBotTurn() const {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  return botId && game && game->IsMatchRunning() && state && state->CurrentTurn == *botId;
}

// The first tile with this id decides; a tile without a question gives false, as does a missing
// state.
bool Bot::IsOptionOfTileNow(std::int32_t tileId, const std::string& option) const {
  const Game* game = Game::Instance();
  const GameState* state = game ? game->GameState() : nullptr;
  if (!state) return false;
  for (const auto& tile : state->Tiles)
    if (tile.Id == tileId)
      return tile.Question && std::find(tile.Question->Options.begin(), tile.Question->Options.end(), option) !=
                                  tile.Question->Options.end();
  return false;
}

void Bot::StopBotTurn() { botRoutine.Stop(); }

void Bot::RefreshAttackableTiles() {
  GameManager* manager = GameManager::Instance();
  TileManager* tiles = manager ? manager->GetTileManager() : nullptr;
  attackableTiles = tiles ? tiles->GetBotAttackableTiles() : std::vector<Tile*>{};
}

void Bot::StartBotTurn() {
  RefreshAttackableTiles();
  botRoutine = engine::StartRoutine(this, TurnRoutine());
}

// The first attack starts after about 4 s. An attack that gets as far as answering waits 3 to 4 s
// itself, so the second starts at about 11 to 12 s, or at about 8 s if the first ended at once.
// The second runs whatever the first did and checks the turn for itself.
engine::Task<void> Bot::TurnRoutine() {
  co_await engine::WaitSeconds(4);
  co_await Attack();
  co_await engine::WaitSeconds(4);
  co_await Attack();
}

engine::Task<void> Bot::Attack() {
  if (!IsBotTurn()) co_return;
  // The list made when the turn started is seconds old by now, and the map may have changed since.
  RefreshAttackableTiles();
  if (attackableTiles.empty()) {
    engine::log::Info("[Bot] No tile within the bot's reach; the attack ends");
    co_return;
  }
  // Both bounds are inclusive: 5 tiles give 0 to 4. The empty check above is needed, since a size
  // of 0 would make the upper bound -1.
  attackableTileIndex =
      std::uniform_int_distribution<std::int32_t>(0, static_cast<std::int32_t>(attackableTiles.size()) - 1)(random);
  targetTile = attackableTiles[static_cast<size_t>(attackableTileIndex)];
  if (!targetTile->Question) {
    engine::log::Warning("[Bot] Tile {} carries no question; the attack ends", targetTile->ID);
    co_return;
  }
  // Id and name are copied because targetTile and botId are members that can change during the
  // waits below.
  const std::int32_t tileId = targetTile->ID;
  const std::string bot = *botId;
  GameServerAction::OpenedQuestion(tileId);

  currentQuestion = *targetTile->Question;
  if (Game_QuestionPanel* panel = QuestionPanel()) panel->optionsHeldByBot = true;
  if (currentQuestion.Options.size() < answerOptions.size())
    engine::log::Warning("[Bot] Question {} has {} options for {} option components; the rest stay unused",
                         currentQuestion.Id, currentQuestion.Options.size(), answerOptions.size());
  // With 4 components and 2 options, components 2 and 3 are cleared and made non-interactable,
  // which keeps them out of availableOptions later.
  for (size_t i = 0; i < answerOptions.size(); ++i) {
    if (i < currentQuestion.Options.size()) {
      answerOptions[i]->InitializeAnswer(currentQuestion.Options[i], static_cast<std::int32_t>(i));
    } else {
      answerOptions[i]->Answer.clear();
      answerOptions[i]->SetInteractable(false);
    }
  }
  co_await engine::WaitSeconds(1);

  // Time has passed, so the turn is checked again before the next request is sent.
  if (!IsBotTurn()) co_return;
  if (Game_QuestionPanel* panel = QuestionPanel()) panel->HandleRemoveOptionsClick(targetTile, bot);
  co_await engine::WaitSeconds(1);

  availableOptions.clear();
  for (AnswerOption* option : answerOptions)
    if (option->IsInteractable()) availableOptions.push_back(option);
  // The distribution excludes its upper bound; the next double above 2.0 makes exactly 2.0
  // possible too.
  co_await engine::WaitSeconds(std::uniform_real_distribution<double>(1.0, std::nextafter(2.0, 3.0))(random));

  if (!IsBotTurn()) co_return;
  // A removal that landed after the list was taken still counts: never answer a removed option.
  std::erase_if(availableOptions, [](AnswerOption* option) { return !option->IsInteractable(); });
  // Also protects the draw below, where size() - 1 on an empty list would wrap to the largest
  // size_t.
  if (availableOptions.empty()) {
    engine::log::Info("[Bot] No option left to answer tile {}; the attack ends", tileId);
    co_return;
  }
  AnswerOption* choice =
      availableOptions[std::uniform_int_distribution<size_t>(0, availableOptions.size() - 1)(random)];
  // The tile may have been dealt a new question since the attack began (or the components refilled by the panel).
  if (!IsOptionOfTileNow(tileId, choice->Answer)) {
    engine::log::Info("[Bot] The chosen option is not one of tile {}'s question now; the attack ends", tileId);
    co_return;
  }
  GameServerAction::AnswerQuestion(tileId, choice->Answer, bot);
}

}  // namespace Tarkamon::scene
