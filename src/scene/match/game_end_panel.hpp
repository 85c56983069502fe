// The result of the match ("win", "lose" or "draw") with the reward, leading back to the start (a view).
#pragma once

#include <optional>
#include <string>

#include "match/wire/match_results.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace Tarkamon::scene {

class Game_EndPanel : public UiView {
 public:
  void Play(const std::string& Winner, const std::optional<EndGameReward>& reward);
};

}  // namespace Tarkamon::scene
