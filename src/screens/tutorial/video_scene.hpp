// The scene "tut": the video walkthrough (Tuturial) with its video surface, tap target and mascot bubble,
// playing the parts of assets/tutorial/video.json.
#pragma once

#include "screens/tutorial/video_data.hpp"

namespace engine {
class Scene;
}

namespace Tarkamon {
class Tuturial;
}

namespace Tarkamon::tutorial {

Tuturial* BuildVideoWalkthrough(const VideoWalkthroughData& data);
void BuildVideoWalkthroughScene(engine::Scene& scene);

}  // namespace Tarkamon::tutorial
