// Development only: shows one match panel with canned data (a long Persian display name, large scores, real
// cosmetics from the content) so it can be looked at with --headless --screenshot, without a backend. Canned
// messages go through the real dispatcher, as the server's would. Chosen by the configuration value
// "match_preview" (see match_panels.hpp).
#pragma once

#include <string>

#include "engine/core/component.hpp"

namespace Tarkamon::scene {

class MatchPreview : public engine::Component {
 public:
  std::string what;

 protected:
  void Start() override;
};

}  // namespace Tarkamon::scene
