// The video walkthrough as data (assets/tutorial/video.json): its parts and the mascot's line groups.
// Reading never throws; every problem is one error naming the part. A part without a clip is left out; a part
// that could never go on by itself (no tap target, no bubble, no autoNext) is made to go on at the clip's end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace Tarkamon::tutorial {

struct VideoPartData {
  std::string clip;  // under the assets folder
  bool isTouch = false, autoNext = false, isAvatar = false;
  engine::Vec2 targetPos;
  std::string audioName;
};

struct VideoLineData {
  std::string mood;
  std::string text;
};

struct VideoWalkthroughData {
  std::vector<VideoPartData> parts;
  std::vector<std::vector<VideoLineData>> avatar;
  std::vector<std::string> errors;
};

VideoWalkthroughData ParseVideoWalkthrough(std::string_view json);
VideoWalkthroughData LoadVideoWalkthrough(const std::filesystem::path& file);
std::filesystem::path DefaultVideoWalkthroughFile();

}  // namespace Tarkamon::tutorial
