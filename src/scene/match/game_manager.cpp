#include "scene/match/game_manager.hpp"

namespace Tarkamon::scene {

engine::Task<void> GameManager::PlayIntro() { co_return; }
void GameManager::OnGameStarted(const std::string&) {}
void GameManager::OnGameEnd(const GameEndModel&) {}
engine::SpritePtr GameManager::GetRewardSprite(const std::string&) const { return nullptr; }
void GameManager::OnAwake() {}
void GameManager::OnEnable() {}
void GameManager::Start() {}
void GameManager::OnDisable() {}
void GameManager::OnDestroy() {}
void GameManager::TrySubscribe() {}
void GameManager::OnGameStateUpdated(const GameState&) {}
void GameManager::OnEndGameRewardReceived(const EndGameReward&, bool) {}

}  // namespace Tarkamon::scene
