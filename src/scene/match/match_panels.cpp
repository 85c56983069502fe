#include "scene/match/match_panels.hpp"

namespace Tarkamon::scene {

void BuildMatchPanels(engine::Node*) {}

}  // namespace Tarkamon::scene
