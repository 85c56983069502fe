// "Replay": the match scene fed by a recording instead of the socket (tarkamon --replay FILE). It shows the same
// map, tiles, panels, verdicts and end panel as the recorded match, at the recorded pace times the speed. A
// recording with a fault plays up to it, then a banner says where it stopped. With quitWhenDone (headless runs)
// the engine quits once the playback ends and the last panel has had kSettleSeconds to finish its motion.
#pragma once

#include <filesystem>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace Tarkamon::replay {

inline constexpr const char* kReplayScene = "Replay";
inline constexpr double kSettleSeconds = 4;

struct Playback {
  std::filesystem::path file;
  double speed = 1;
  bool quitWhenDone = false;
};

// What the next "Replay" scene plays (a part of the current session).
void SetPlayback(Playback playback);
// After a playback: whether it stopped at a fault of its recording.
bool PlaybackFaulted();

void RegisterReplayScene(engine::Engine& engine);
// What the registered builder runs, for tests that build the scene themselves.
void BuildReplayScene(engine::Scene& scene);

}  // namespace Tarkamon::replay
