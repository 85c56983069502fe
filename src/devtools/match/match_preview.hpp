// Development only: shows one match panel with canned data (a long Persian display name, large scores, real
// cosmetics from the content) so it can be looked at with --headless --screenshot, without a backend. Canned
// messages go through the real dispatcher, as the server's would. Chosen by the configuration value
// "match_preview": "bar", "question", "verdict", "hint", "intro", "end_win", "end_lose", "end_draw", "stickers",
// "sticker_sent", "draw", "lose". While a preview shows, the link to the server is closed: nothing live reaches
// it. The application registers the match scene with MatchPreviewExtension(); with the value unset or empty it
// adds nothing.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "screens/match/game_scene.hpp"

namespace Tarkamon::scene {

class MatchPreview : public engine::Component {
 public:
  std::string what;

  // Whether the panel named by `what` is open with its canned data (its own animation may still run).
  bool Shown() const { return shown; }

 protected:
  void Start() override;

 private:
  bool shown = false;
};

// Adds a MatchPreview after the match panels when "match_preview" names a panel.
MatchPanelsExtension MatchPreviewExtension();

}  // namespace Tarkamon::scene
