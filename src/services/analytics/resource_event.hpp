// The game's analytics vocabulary for movements of coins, gems, experience and cups. A positive amount is a Source,
// a negative one a Sink (sent as its size); a zero amount sends nothing. Main thread only.
//
// Chests are reported once per reward object: identity, not equal contents, decides. Pass the reward by
// shared_ptr, and the set of reported chests keeps the object (so its address can never be taken by a new reward);
// by plain pointer, the caller keeps the reward alive for the run (the session store's list does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "protocol/wire/match_results.hpp"

namespace Tarkamon {

class ResourceEvent {
 public:
  static void Send(std::int64_t amount, std::string_view currency, std::string_view itemType, std::string_view itemId);
  // "gold" -> "Coins", "ruby" -> "Gems", anything else unchanged.
  static std::string Currency(std::string_view c);

  // Experience, then cups (a loss always sinks the size of the score), as "MatchWin"/"MatchLoss" of the match id.
  static void SendMatchEnd(const EndGameReward& reward, bool isWin);

  // A reward record with Rarity, ProductId, Category (texts), ProductExist (bool), Ruby and Gold (ints).
  template <class Reward>
  static void SendChest(const Reward* chest) {
    if (!chest) return;
    SendChestOnce(chest,
                  {chest->Rarity, chest->ProductId, chest->Category, chest->ProductExist, chest->Ruby, chest->Gold});
  }
  template <class Reward>
  static void SendChest(const std::shared_ptr<Reward>& chest) {
    if (!chest) return;
    Pin(std::shared_ptr<const void>(chest));
    SendChest(static_cast<const Reward*>(chest.get()));
  }

  // Forgets the reported chests of the current session (tests).
  static void Reset();
  static std::size_t ReportedChestCount();

 private:
  struct ChestContents {
    std::string_view Rarity, ProductId, Category;
    bool ProductExist;
    std::int64_t Ruby, Gold;
  };
  static void SendChestOnce(const void* identity, const ChestContents& chest);

  static void Pin(std::shared_ptr<const void> chest);
  struct State;  // a part of the current session
  static State& S();
};

}  // namespace Tarkamon
