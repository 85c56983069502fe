// A queue-driven player on top of the animator beside it. Callers ask for a named state on a layer, now (Play) or
// after what the layer already has (Queue).
//
// - A looping request is remembered per layer and counts as finished once its fade-in is over, so what is queued
//   after it follows at once; a one-shot with ReturnToPrevious brings the remembered loop back (fading in over
//   defaultLoopFadeInDuration) when it ends.
// - A one-shot ends by itself when its clip has played (length − fade); with nothing after it and no return, the
//   layer's weight fades to 0 over 0.2 s. A state whose clip length cannot be found within 1 s is treated as
//   looping (warning). If the layer leaves the state meanwhile, the play ends at once without OnComplete.
// - LockLayer makes the layer refuse Play and unforced InterruptLayer while that request runs.
// - The controller works only while it is active and enabled and its animator exists and is enabled; requests made
//   otherwise are dropped. Disabling it stops everything and forgets queues, locks and remembered loops.
// Waits run on the game clock. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/animation/animator.hpp"
#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Tarkamon {

struct AnimationRequest {
  int StateHash = 0;
  std::string StateName;
  float FadeDuration = 0;
  bool Loop = false;
  bool ReturnToPrevious = false;
  bool LockLayer = false;
  std::function<void()> OnComplete;
};

class AnimationController : public engine::Component {
 public:
  // Unset: the animator on the same node (looked up again while it is missing).
  engine::Weak<engine::animation::Animator> animator;
  float defaultLoopFadeInDuration = 0.2f;

  // An empty stateName raises std::invalid_argument ("Animation stateName cannot be null or empty.", parameter
  // "stateName") and queues nothing.
  void Play(const std::string& stateName, int layer = 0, float fadeDuration = 0.1f, bool loop = false,
            bool returnToPrevious = false, bool lockLayer = false, std::function<void()> onComplete = {});
  void Queue(const std::string& stateName, int layer = 0, float fadeDuration = 0.1f, bool loop = false,
             bool returnToPrevious = false, bool lockLayer = false, std::function<void()> onComplete = {});
  void InterruptLayer(int layer, float fadeOutDuration = 0.2f, bool force = false);

  bool IsLayerPlaying(int layer) const;
  bool IsAnyLayerPlaying() const;
  bool IsLayerLocked(int layer) const;
  // Requests waiting on a layer (not counting the one playing).
  size_t QueuedCount(int layer) const;

  void SetFloat(const std::string& param, float value);
  void SetBool(const std::string& param, bool value);
  void SetInt(const std::string& param, int value);
  void SetTrigger(const std::string& param);

  // The process-wide name → hash caches.
  static int StateHash(const std::string& name);
  static int ParameterHash(const std::string& name);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  struct Run {
    engine::RoutineHandle routine;
    std::uint64_t id = 0;
  };

  bool CanExecute();
  bool ValidLayer(int layer) const;
  void TryStartNext(int layer);
  engine::Task<void> RunRequest(int layer, AnimationRequest request, std::uint64_t runId);
  bool IsCurrentRun(int layer, std::uint64_t runId) const;
  void FinishRun(int layer, std::uint64_t runId);
  void StartLayerFadeOut(int layer, float duration);
  void StopFadeOut(int layer);
  void StopPlayback(int layer);
  void Unlock(int layer, const AnimationRequest& request);

  std::map<int, std::deque<AnimationRequest>> layerQueues;
  std::map<int, Run> layerPlaybackRoutines;
  std::map<int, engine::RoutineHandle> layerFadeOutRoutines;
  std::map<int, AnimationRequest> lastLoopedStateByLayer;
  std::set<int> lockedLayers;
  std::uint64_t nextRunId = 1;
};

}  // namespace Tarkamon
