// The scene "Tuturial": the mock match, Mirzolan's bubble with its press lock bar, the skip button, and the
// walkthrough manager playing the steps of assets/tutorial/walkthrough.json.
#pragma once

#include "screens/tutorial/walkthrough_data.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace Tarkamon {
class TuturialManager;
}

namespace Tarkamon::tutorial {

// Builds the walkthrough from data into the active scene; every problem in the data is logged as an error.
TuturialManager* BuildWalkthrough(const WalkthroughData& data);
// The scene builder: reads the default walkthrough file.
void BuildWalkthroughScene(engine::Scene& scene);

}  // namespace Tarkamon::tutorial
