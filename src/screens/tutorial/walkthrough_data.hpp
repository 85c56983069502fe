// The scripted walkthrough as data: its clocks and its steps, read from a JSON file (assets/tutorial/
// walkthrough.json). Nodes and pictures are named here (object names, mood names); the scene resolves them.
//
// Reading never throws. Every problem is one error naming the step ("step 7 'open_tile': ..."):
// - a step without one of its required members ("name", "delay", "lines"), or whose members have the wrong type,
//   is left out and the others go on;
// - a line's unknown mood is kept as written here and replaced by the default picture in the scene;
// - a player step with an empty line list is reported (it then only waits its delay);
// - an opponent step among the first twenty with lines is reported and its lines are dropped: presses are not
//   counted during those steps, so the lines could never be passed;
// - a tap target outside the screen is reported and moved inside it.
// A file that cannot be read or parsed gives no steps and one error.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace Tarkamon::tutorial {

inline constexpr const char* kMoods[] = {"happy", "thinking", "pointing", "surprised", "cheering"};
inline constexpr const char* kDefaultMood = "happy";
bool IsKnownMood(std::string_view mood);

struct LineData {
  std::string mood = kDefaultMood;
  std::string text;
  std::string sound;
  std::vector<std::string> show, hide;
};

struct StepData {
  std::string name;
  std::string label;  // how errors name it: "step 7 'open_tile'", numbered as in the file
  bool uiTouch = false;
  bool useTouch = false;
  float delay = 0;
  int turnNumber = 1;
  std::string sound;
  bool addTurn = false;
  bool opponent = false;
  engine::Vec2 target;      // interface steps: from the screen's centre; map steps: in the map's space
  engine::Vec2 targetSize;  // interface steps: the target's size; zero keeps the target's own
  std::vector<std::string> show, hide, endShow, endHide;
  std::vector<LineData> lines;
};

struct WalkthroughData {
  float touchDelay = 0.5f;
  int roundNumber = 1;
  float gameTime = 300;
  int maxTimePerTurn = 30;
  std::vector<StepData> steps;
  std::vector<std::string> errors;
};

// Where a tap target may sit: its centre inside the screen, kept a margin from the edges (reference units from
// the screen's centre). mapOffset is where the map's origin sits on the screen.
struct ScreenBounds {
  engine::Vec2 halfSize{540, 960};
  float margin = 60;
  engine::Vec2 mapOffset;
};

WalkthroughData ParseWalkthrough(std::string_view json, const ScreenBounds& bounds = {});
WalkthroughData LoadWalkthrough(const std::filesystem::path& file, const ScreenBounds& bounds = {});
// assets/tutorial/walkthrough.json
std::filesystem::path DefaultWalkthroughFile();

}  // namespace Tarkamon::tutorial
