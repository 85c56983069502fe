// The numbers of matchmaking and of the match rules. Defaults are the game's; tests and the load client shorten
// the times.
#pragma once

#include <cstdint>

namespace tarkamon::server::match {

struct MatchSettings {
  // Matchmaking
  std::int32_t EntryGold = 50;      // needed to search, charged when the match is made
  double BotWaitSeconds = 8;        // a player still waiting after this meets a server bot
  double ReadyTimeoutSeconds = 15;  // the match starts without a late "ready"
  // Turns and time
  std::int32_t MaxTurnActions = 2;  // attacks per turn; opening a tile spends one
  std::int32_t TurnSeconds = 30;
  std::int32_t MatchSeconds = 300;
  double ActionIntervalSeconds = 0.3;  // a player's actions closer together than this are refused
  // A bot turn in which no bot action came from the client this long after its start is played by the server.
  double BotTakeoverSeconds = 6;
  // In-match gold
  std::int32_t StartingCoins = 50;
  std::int32_t HintCost = 10;
  std::int32_t RemoveOptionsCost = 20;
  std::int32_t StickerCost = 5;
  // Points per difficulty level 1, 2, 3: PointsPerLevel x level for a right answer, PenaltyPerLevel x level off
  // for a wrong one (the score never falls below 0).
  std::int32_t PointsPerLevel = 10;
  std::int32_t PenaltyPerLevel = 5;
  // End of match
  std::int32_t WinCups = 30;
  std::int32_t LossCups = 10;
  std::int32_t WinXp = 50;
  std::int32_t LossXp = 20;
  std::int32_t DrawXp = 30;
  // Chest rarity weights of the winner (base, good, rare) and the gold inside each.
  std::int32_t ChestWeights[3] = {60, 30, 10};
  std::int32_t ChestGold[3] = {20, 40, 80};
};

}  // namespace tarkamon::server::match
