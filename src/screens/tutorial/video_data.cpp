/*
 * Turns the video walkthrough's JSON into plain structs and collects problems as text instead of
 * throwing them at the caller. LoadVideoWalkthrough reads a file and hands its text to
 * ParseVideoWalkthrough, which fills the parts first and the bubble groups after them. The caller
 * gets whatever could be read together with the error list, so a result can hold usable parts and
 * errors at once.
 */
#include "screens/tutorial/video_data.hpp"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/store/paths.hpp"
#include "screens/tutorial/walkthrough_data.hpp"

namespace Tarkamon::tutorial {
namespace {
using nlohmann::json;

// A missing or null member gives the fallback; a value of the wrong type makes get throw, which
// the try blocks in ParseVideoWalkthrough turn into an error entry.
template <class T>
T Get(const json& o, const char* member, T fallback) {
  if (!o.contains(member) || o[member].is_null()) return fallback;
  return o[member].get<T>();
}
}  // namespace

VideoWalkthroughData ParseVideoWalkthrough(std::string_view text) {
  VideoWalkthroughData data;
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check reports.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("parts") || !root["parts"].is_array()) {
    data.errors.push_back("the video walkthrough file is not an object with a 'parts' list");
    return data;
  }
  const json& parts = root["parts"];
  // Each entry has its own try, so a bad one is dropped and the next is still read. Labels follow
  // the file's order: if entry 2 is dropped, the third is still called video part 3.
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string label = fmt::format("video part {}", i + 1);
    try {
      const json& p = parts[i];
      if (!p.is_object() || !p.contains("clip") || !p["clip"].is_string())
        throw std::runtime_error("missing member 'clip'");
      VideoPartData part;
      part.clip = p["clip"].get<std::string>();
      part.isTouch = Get<bool>(p, "isTouch", false);
      part.autoNext = Get<bool>(p, "autoNext", false);
      part.isAvatar = Get<bool>(p, "isAvatar", false);
      const auto pos = Get<std::vector<float>>(p, "targetPos", {0, 0});
      if (pos.size() != 2) throw std::runtime_error("'targetPos' must be [x, y]");
      part.targetPos = {pos[0], pos[1]};
      part.audioName = Get<std::string>(p, "audioName", "");
      // The first entry is never played, so it needs no way on.
      if (!data.parts.empty() && !part.isTouch && !part.isAvatar && !part.autoNext) {
        data.errors.push_back(label + ": nothing would move it on; it goes on at the clip's end");
        part.autoNext = true;
      }
      data.parts.push_back(std::move(part));
    } catch (const std::exception& e) {
      data.errors.push_back(fmt::format("{}: {}; the part is left out", label, e.what()));
    }
  }
  // One try covers the whole bubble section. After a wrong type, the groups already stored stay,
  // while the group being read and those behind it are lost.
  try {
    if (root.contains("avatar") && root["avatar"].is_array()) {
      for (size_t g = 0; g < root["avatar"].size(); ++g) {
        std::vector<VideoLineData> group;
        const json& lines = root["avatar"][g];
        if (!lines.is_array()) {
          data.errors.push_back(fmt::format("bubble group {}: not a list of lines", g + 1));
        } else {
          for (const json& l : lines) {
            if (!l.is_object() || !l.contains("text") || !l["text"].is_string()) {
              data.errors.push_back(fmt::format("bubble group {}: a line without 'text' is left out", g + 1));
              continue;
            }
            VideoLineData line{Get<std::string>(l, "mood", kDefaultMood), l["text"].get<std::string>()};
            if (!IsKnownMood(line.mood))
              data.errors.push_back(fmt::format("bubble group {}: unknown mood '{}'", g + 1, line.mood));
            group.push_back(std::move(line));
          }
        }
        // A group that is not a list is stored empty, so the groups after it keep their positions.
        data.avatar.push_back(std::move(group));
      }
    }
  } catch (const std::exception& e) {
    data.errors.push_back(fmt::format("bubble lines: {}; the remaining lines are left out", e.what()));
  }
  return data;
}

VideoWalkthroughData LoadVideoWalkthrough(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    VideoWalkthroughData data;
    data.errors.push_back(fmt::format("the video walkthrough file '{}' cannot be read", file.string()));
    return data;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseVideoWalkthrough(text.str());
}

std::filesystem::path DefaultVideoWalkthroughFile() {
  return engine::paths::AssetsDirectory() / "tutorial" / "video.json";
}

}  // namespace Tarkamon::tutorial
