/*
 * Reads the scripted walkthrough from JSON, checks it and repairs what it can. LoadWalkthrough
 * passes the file's text to ParseWalkthrough, which takes the settings first and then each step
 * through ParseStep. The helpers below report a problem by throwing BadStep, and ParseWalkthrough
 * turns it into an entry in data.errors. A faulty step is left out, while an off-screen target or
 * an opponent step's unreachable lines are corrected and the step is kept.
 */
#include "screens/tutorial/walkthrough_data.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/store/paths.hpp"

namespace Tarkamon::tutorial {
namespace {

using nlohmann::json;

// The index of the last step during which presses are not counted when it is an opponent step.
constexpr size_t kLastGuardedStep = 19;

// Carries a message out of the nested parse helpers. It does not derive from std::exception, so it
// has to be caught by its own type.
struct BadStep {
  std::string message;
};

// Checks types before reading, so it also works for a step that ParseStep will reject. Index 2
// with the name Attack gives "step 3 'Attack'"; without a usable name it gives "step 3".
std::string Label(size_t index, const json& step) {
  std::string name;
  if (step.is_object() && step.contains("name") && step["name"].is_string()) name = step["name"].get<std::string>();
  return name.empty() ? fmt::format("step {}", index + 1) : fmt::format("step {} '{}'", index + 1, name);
}

// Checks presence only: a member set to null passes here and has to be refused by the caller's
// type check. The returned reference points into the given object.
const json& Required(const json& object, const char* member) {
  if (!object.contains(member)) throw BadStep{fmt::format("missing member '{}'", member)};
  return object[member];
}

// A missing or null member means the fallback, but a wrong type is an error that names the member
// rather than a silent default.
template <class T>
T Get(const json& object, const char* member, T fallback) {
  if (!object.contains(member) || object[member].is_null()) return fallback;
  try {
    return object[member].get<T>();
  } catch (const json::exception&) {
    throw BadStep{fmt::format("member '{}' has the wrong type", member)};
  }
}

std::vector<std::string> Names(const json& object, const char* member) {
  return Get<std::vector<std::string>>(object, member, {});
}

LineData ParseLine(const json& line, size_t index) {
  if (!line.is_object()) throw BadStep{fmt::format("line {} is not an object", index + 1)};
  LineData out;
  try {
    out.text = Required(line, "text").get<std::string>();
  } catch (const json::exception&) {
    throw BadStep{fmt::format("line {}: member 'text' has the wrong type", index + 1)};
  } catch (const BadStep& e) {
    throw BadStep{fmt::format("line {}: {}", index + 1, e.message)};
  }
  out.mood = Get<std::string>(line, "mood", kDefaultMood);
  out.sound = Get<std::string>(line, "sound", "");
  out.show = Names(line, "show");
  out.hide = Names(line, "hide");
  return out;
}

// The first problem found ends the step, so one faulty step yields one error from here. Name,
// delay and lines are mandatory; the other members have defaults, except that useTouch makes
// target mandatory too.
StepData ParseStep(const json& step) {
  if (!step.is_object()) throw BadStep{"not an object"};
  StepData out;
  const json& name = Required(step, "name");
  if (!name.is_string()) throw BadStep{"member 'name' has the wrong type"};
  out.name = name.get<std::string>();
  const json& delay = Required(step, "delay");
  if (!delay.is_number() || !std::isfinite(delay.get<double>()) || delay.get<double>() < 0)
    throw BadStep{"member 'delay' must be a number of seconds, 0 or more"};
  out.delay = delay.get<float>();
  const json& lines = Required(step, "lines");
  if (!lines.is_array()) throw BadStep{"member 'lines' must be a list"};
  for (size_t i = 0; i < lines.size(); ++i) out.lines.push_back(ParseLine(lines[i], i));
  out.uiTouch = Get<bool>(step, "uiTouch", false);
  out.useTouch = Get<bool>(step, "useTouch", false);
  out.turnNumber = Get<int>(step, "turnNumber", 1);
  out.sound = Get<std::string>(step, "sound", "");
  out.addTurn = Get<bool>(step, "addTurn", false);
  out.opponent = Get<bool>(step, "opponent", false);
  if (out.useTouch) {
    const auto target = Get<std::vector<float>>(step, "target", {});
    if (target.size() != 2) throw BadStep{"a step with 'useTouch' needs 'target': [x, y]"};
    out.target = {target[0], target[1]};
    // A size with the wrong count or a side at 0 or below is passed over without an error, which
    // leaves targetSize at its default.
    const auto size = Get<std::vector<float>>(step, "targetSize", {});
    if (size.size() == 2 && size[0] > 0 && size[1] > 0) out.targetSize = {size[0], size[1]};
  }
  out.show = Names(step, "show");
  out.hide = Names(step, "hide");
  out.endShow = Names(step, "endShow");
  out.endHide = Names(step, "endHide");
  return out;
}

// Moves a tap target inside the screen; the message says where it was.
std::optional<std::string> KeepOnScreen(StepData& step, const ScreenBounds& bounds) {
  // Map targets are stored relative to the map, so the offset is added for the check and taken off
  // again afterwards. With a half width of 540, a margin of 40 and a map offset of 100, a target x
  // of 450 lies at 550 on screen, is clamped to 500 and stored as 400.
  const engine::Vec2 offset = step.uiTouch ? engine::Vec2{} : bounds.mapOffset;
  const engine::Vec2 onScreen{step.target.x + offset.x, step.target.y + offset.y};
  const float maxX = bounds.halfSize.x - bounds.margin, maxY = bounds.halfSize.y - bounds.margin;
  if (std::isfinite(onScreen.x) && std::isfinite(onScreen.y) && std::fabs(onScreen.x) <= maxX &&
      std::fabs(onScreen.y) <= maxY)
    return std::nullopt;
  // Clamping would let NaN through, so a non-finite coordinate becomes 0, the middle of the
  // screen. The margin must not exceed the half size, because std::clamp needs its lower bound not
  // to be above the upper one.
  const auto clampAxis = [](float v, float limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.f; };
  // Built before the target is overwritten, so that it quotes the position from the file.
  const std::string message =
      fmt::format("tap target ({}, {}) is off the screen; moved inside it", step.target.x, step.target.y);
  step.target = {clampAxis(onScreen.x, maxX) - offset.x, clampAxis(onScreen.y, maxY) - offset.y};
  return message;
}

}  // namespace

bool IsKnownMood(std::string_view mood) {
  return std::find(std::begin(kMoods), std::end(kMoods), mood) != std::end(kMoods);
}

WalkthroughData ParseWalkthrough(std::string_view text, const ScreenBounds& bounds) {
  WalkthroughData data;
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    data.errors.push_back("the walkthrough file is not a JSON object");
    return data;
  }
  // The settings share one try: a wrong type in gameTime keeps the touchDelay and roundNumber
  // already read, and leaves gameTime and maxTimePerTurn at their defaults.
  try {
    data.touchDelay = Get<float>(root, "touchDelay", data.touchDelay);
    data.roundNumber = Get<int>(root, "roundNumber", data.roundNumber);
    data.gameTime = Get<float>(root, "gameTime", data.gameTime);
    data.maxTimePerTurn = Get<int>(root, "maxTimePerTurn", data.maxTimePerTurn);
  } catch (const BadStep& e) {
    data.errors.push_back("walkthrough settings: " + e.message);
  }
  // Written as negated comparisons so that NaN fails as well. One value out of range resets these
  // three together; roundNumber stays as read.
  if (!(data.touchDelay >= 0) || data.maxTimePerTurn <= 0 || !(data.gameTime >= 0)) {
    data.errors.push_back("walkthrough settings out of range; the defaults are used");
    const WalkthroughData defaults;
    data.touchDelay = defaults.touchDelay;
    data.maxTimePerTurn = defaults.maxTimePerTurn;
    data.gameTime = defaults.gameTime;
  }
  if (!root.contains("steps") || !root["steps"].is_array()) {
    data.errors.push_back("the walkthrough file has no 'steps' list");
    return data;
  }
  const json& steps = root["steps"];
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string label = Label(i, steps[i]);
    StepData step;
    try {
      step = ParseStep(steps[i]);
    } catch (const BadStep& e) {
      data.errors.push_back(fmt::format("{}: {}; the step is left out", label, e.message));
      continue;
    }
    for (size_t l = 0; l < step.lines.size(); ++l)
      if (!IsKnownMood(step.lines[l].mood))
        data.errors.push_back(fmt::format("{}: line {} has the unknown mood '{}'; the '{}' picture is shown", label,
                                          l + 1, step.lines[l].mood, kDefaultMood));
    if (step.lines.empty() && !step.opponent)
      data.errors.push_back(fmt::format("{}: the line list is empty; the step only waits its delay", label));
    step.label = label;
    // Counts the steps kept so far, not the place in the file. If one earlier step was left out,
    // the file's step 21 gets index 19 and still falls under the guard.
    const size_t index = data.steps.size();
    // TuturialManager::Update ignores presses during these steps, so a line here could never be
    // passed; without lines the step ends by itself after its delay. The limit has to stay equal
    // to the constant of the same name in tuturial_manager.cpp.
    if (step.opponent && index <= kLastGuardedStep && !step.lines.empty()) {
      data.errors.push_back(
          fmt::format("{}: an opponent step this early cannot be pressed through; its {} line(s) are dropped", label,
                      step.lines.size()));
      step.lines.clear();
    }
    if (step.useTouch)
      if (auto moved = KeepOnScreen(step, bounds)) data.errors.push_back(fmt::format("{}: {}", label, *moved));
    data.steps.push_back(std::move(step));
  }
  return data;
}

// A file that cannot be opened gives default settings, no steps and one error, so the caller tells
// failure by the error list.
WalkthroughData LoadWalkthrough(const std::filesystem::path& file, const ScreenBounds& bounds) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    WalkthroughData data;
    data.errors.push_back(fmt::format("the walkthrough file '{}' cannot be read", file.string()));
    return data;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseWalkthrough(text.str(), bounds);
}

std::filesystem::path DefaultWalkthroughFile() {
  return engine::paths::AssetsDirectory() / "tutorial" / "walkthrough.json";
}

}  // namespace Tarkamon::tutorial
