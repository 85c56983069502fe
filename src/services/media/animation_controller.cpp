/*
 * Animation requests are queued per Animator layer and played by one coroutine at a time on each
 * layer. Queue appends a request and TryStartNext launches RunRequest if the layer is idle; the
 * run fades in, waits for the clip and hands over through FinishRun. Play stops and empties the
 * layer first, while InterruptLayer also takes its weight down. Queues, runs, fade-outs, last
 * loops and locks are all keyed by layer, and a run id lets a resumed coroutine tell whether it
 * still owns its layer.
 */
#include "services/media/animation_controller.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/async/waits.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {
namespace {
using engine::animation::Animator;

// Hashes a name on first use and returns the stored value afterwards; entries stay for the life of
// the program.
int CachedHash(std::unordered_map<std::string, int>& cache, const std::string& name) {
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  return cache.emplace(name, engine::animation::StringToHash(name)).first->second;
}
}  // namespace

int AnimationController::StateHash(const std::string& name) {
  static std::unordered_map<std::string, int> cache;
  return CachedHash(cache, name);
}

int AnimationController::ParameterHash(const std::string& name) {
  static std::unordered_map<std::string, int> cache;
  return CachedHash(cache, name);
}

void AnimationController::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}

bool AnimationController::CanExecute() {
  // Looked up again here so that requests also work before Awake has run or after the animator was
  // replaced.
  if (!animator) animator = GetComponent<Animator>();
  Animator* a = animator.Get();
  return IsActiveAndEnabled() && a && a->Enabled();
}

// Dereferences animator without a check, so callers must test CanExecute() first.
bool AnimationController::ValidLayer(int layer) const {
  if (layer >= 0 && layer < animator->LayerCount()) return true;
  engine::log::Warning("Invalid layer index {}. Aborting request.", layer);
  return false;
}

bool AnimationController::IsLayerPlaying(int layer) const { return layerPlaybackRoutines.count(layer) > 0; }
bool AnimationController::IsAnyLayerPlaying() const { return !layerPlaybackRoutines.empty(); }
bool AnimationController::IsLayerLocked(int layer) const { return lockedLayers.count(layer) > 0; }
size_t AnimationController::QueuedCount(int layer) const {
  auto it = layerQueues.find(layer);
  return it == layerQueues.end() ? 0 : it->second.size();
}

// --- Requests

void AnimationController::Play(const std::string& stateName, int layer, float fadeDuration, bool loop,
                               bool returnToPrevious, bool lockLayer, std::function<void()> onComplete) {
  // A locked layer ignores Play without a warning, whereas Queue still accepts requests and lets
  // them wait.
  if (!CanExecute() || !ValidLayer(layer) || IsLayerLocked(layer)) return;
  // Checked before the layer is cleared, so a bad call leaves the layer as it was.
  if (stateName.empty())
    throw std::invalid_argument("Animation stateName cannot be null or empty. (Parameter 'stateName')");
  // StopPlayback does not start the next request, so the queue can be emptied and the new request
  // then finds the layer idle.
  StopPlayback(layer);
  layerQueues[layer].clear();
  Queue(stateName, layer, fadeDuration, loop, returnToPrevious, lockLayer, std::move(onComplete));
}

void AnimationController::Queue(const std::string& stateName, int layer, float fadeDuration, bool loop,
                                bool returnToPrevious, bool lockLayer, std::function<void()> onComplete) {
  if (!CanExecute() || !ValidLayer(layer)) return;
  if (stateName.empty())
    throw std::invalid_argument("Animation stateName cannot be null or empty. (Parameter 'stateName')");
  AnimationRequest request{StateHash(stateName), stateName, fadeDuration,         loop,
                           returnToPrevious,     lockLayer, std::move(onComplete)};
  // Remembered when queued, not when it starts playing, for a later one-shot with
  // returnToPrevious. The copy drops the lock and the callback, so returning to the loop does not
  // call OnComplete a second time.
  if (loop)
    lastLoopedStateByLayer[layer] =
        AnimationRequest{request.StateHash, stateName, defaultLoopFadeInDuration, true, false, false, {}};
  layerQueues[layer].push_back(std::move(request));
  TryStartNext(layer);
}

void AnimationController::InterruptLayer(int layer, float fadeOutDuration, bool force) {
  if (!CanExecute() || !ValidLayer(layer)) return;
  if (IsLayerLocked(layer)) {
    if (!force) return;
    // The run being stopped will not reach its own Unlock, so the lock is released here.
    lockedLayers.erase(layer);
  }
  StopPlayback(layer);
  StopFadeOut(layer);
  layerQueues[layer].clear();
  lastLoopedStateByLayer.erase(layer);
  // A zero or negative duration drops the weight to 0 at once.
  if (fadeOutDuration > 0) {
    if (animator->GetLayerWeight(layer) > 0) StartLayerFadeOut(layer, fadeOutDuration);
  } else {
    animator->SetLayerWeight(layer, 0);
  }
}

// --- Playback

void AnimationController::TryStartNext(int layer) {
  if (!CanExecute() || IsLayerPlaying(layer)) return;
  auto& queue = layerQueues[layer];
  if (queue.empty()) return;
  AnimationRequest request = std::move(queue.front());
  queue.pop_front();
  const std::uint64_t id = nextRunId++;
  // Recorded before the run starts: a run that ends in its first step forgets itself and may start the next.
  layerPlaybackRoutines[layer] = Run{{}, id};
  engine::RoutineHandle handle = engine::StartRoutine(
      this, [this, layer, request = std::move(request), id]() { return RunRequest(layer, request, id); });
  // The run may already have ended, or a successor may have taken the layer, before StartRoutine
  // returned. Storing the handle regardless would recreate an erased entry or overwrite the
  // successor's handle.
  if (IsCurrentRun(layer, id)) layerPlaybackRoutines[layer].routine = handle;
}

bool AnimationController::IsCurrentRun(int layer, std::uint64_t runId) const {
  auto it = layerPlaybackRoutines.find(layer);
  return it != layerPlaybackRoutines.end() && it->second.id == runId;
}

void AnimationController::FinishRun(int layer, std::uint64_t runId) {
  if (!IsCurrentRun(layer, runId)) return;
  // Erased first because TryStartNext refuses a layer that still has a run.
  layerPlaybackRoutines.erase(layer);
  TryStartNext(layer);
}

void AnimationController::Unlock(int layer, const AnimationRequest& request) {
  if (request.LockLayer) lockedLayers.erase(layer);
}

void AnimationController::StopPlayback(int layer) {
  auto it = layerPlaybackRoutines.find(layer);
  if (it == layerPlaybackRoutines.end()) return;
  // Copied out because the erase destroys the entry that holds it.
  engine::RoutineHandle handle = it->second.routine;
  layerPlaybackRoutines.erase(it);
  engine::StopRoutine(handle);
}

// The request is taken by value so that the coroutine keeps its own copy across suspensions.
engine::Task<void> AnimationController::RunRequest(int layer, AnimationRequest request, std::uint64_t runId) {
  if (request.LockLayer) lockedLayers.insert(layer);
  // A fade-out still running would keep lowering the weight that is set to 1 next.
  StopFadeOut(layer);
  animator->SetLayerWeight(layer, 1);
  animator->CrossFadeInFixedTime(request.StateHash, request.FadeDuration, layer);
  if (request.FadeDuration > 0) co_await engine::WaitSeconds(request.FadeDuration);

  if (!CanExecute()) {
    // Forgotten too, so the layer is free again once the animator is back.
    Unlock(layer, request);
    if (IsCurrentRun(layer, runId)) layerPlaybackRoutines.erase(layer);
    co_return;
  }

  // A loop has no end to wait for, so its run finishes after the fade-in and the state keeps
  // playing. OnComplete therefore means that the loop has begun, and a lock it took stays in
  // place.
  if (request.Loop) {
    if (request.OnComplete) request.OnComplete();
    FinishRun(layer, runId);
    co_return;
  }

  // The clip's length, once the layer has settled in this state.
  co_await engine::NextFrame();
  float length = 0;
  // Waits up to about one second of frame time until the layer is out of its transition, in the
  // requested state and reporting a clip. Otherwise length stays 0 and the run ends below without
  // OnComplete.
  for (float waited = 0; waited < 1.0f && CanExecute();) {
    if (!animator->IsInTransition(layer) &&
        animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == request.StateHash) {
      auto clips = animator->GetCurrentAnimatorClipInfo(layer);
      if (!clips.empty()) {
        length = clips.front().length;
        break;
      }
    }
    co_await engine::NextFrame();
    waited += engine::Time::DeltaTime();
  }
  if (length <= 0) {
    engine::log::Warning("Could not determine clip length for '{}' on layer {}. Treating as looping state.",
                         request.StateName, layer);
    Unlock(layer, request);
    FinishRun(layer, runId);
    co_return;
  }

  // The fade-in has already used part of the clip, so it is subtracted: a 1 s clip with a 0.25 s
  // fade waits 0.75 s more. When the fade is as long as the clip or longer, the loop is skipped.
  for (float t = 0; t < length - request.FadeDuration;) {
    if (!CanExecute()) {
      Unlock(layer, request);
      if (IsCurrentRun(layer, runId)) layerPlaybackRoutines.erase(layer);
      co_return;
    }
    const bool inState = animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == request.StateHash;
    // The animator has moved to another state, so the run ends early, without OnComplete or a
    // return to the loop.
    if (!animator->IsInTransition(layer) && !inState) {
      Unlock(layer, request);
      FinishRun(layer, runId);
      co_return;
    }
    co_await engine::NextFrame();
    t += engine::Time::DeltaTime();
  }

  if (request.OnComplete) request.OnComplete();
  // OnComplete may have replaced this run (Play on the same layer): then the newer one is in charge.
  if (!IsCurrentRun(layer, runId)) {
    Unlock(layer, request);
    co_return;
  }
  // The loop goes to the front, ahead of waiting requests, and must be there before FinishRun
  // looks for the next one. Without a return, the layer fades out only if nothing waits.
  auto loopIt = lastLoopedStateByLayer.find(layer);
  if (request.ReturnToPrevious && loopIt != lastLoopedStateByLayer.end())
    layerQueues[layer].push_front(loopIt->second);
  else if (layerQueues[layer].empty())
    StartLayerFadeOut(layer, 0.2f);
  // Must come before FinishRun, which may start the next run at once; unlocking afterwards could
  // remove the lock that run has just taken.
  Unlock(layer, request);
  FinishRun(layer, runId);
}

void AnimationController::StopFadeOut(int layer) {
  auto it = layerFadeOutRoutines.find(layer);
  if (it == layerFadeOutRoutines.end()) return;
  engine::RoutineHandle handle = it->second;
  layerFadeOutRoutines.erase(it);
  engine::StopRoutine(handle);
}

void AnimationController::StartLayerFadeOut(int layer, float duration) {
  StopFadeOut(layer);
  if (!CanExecute()) return;
  layerFadeOutRoutines[layer] = engine::StartRoutine(this, [this, layer, duration]() -> engine::Task<void> {
    const float w0 = animator->GetLayerWeight(layer);
    for (float t = 0;;) {
      // Waiting before any exit lets the handle be stored in the map before the erase at the end
      // runs.
      co_await engine::NextFrame();
      if (!CanExecute()) break;
      t += engine::Time::DeltaTime();
      if (t >= duration) {
        animator->SetLayerWeight(layer, 0);
        break;
      }
      // Falls linearly from the starting weight: with w0 = 0.8 and duration 0.2, t = 0.05 gives
      // 0.8 * 0.75 = 0.6.
      animator->SetLayerWeight(layer, w0 * (1 - std::clamp(t / duration, 0.0f, 1.0f)));
    }
    layerFadeOutRoutines.erase(layer);
  });
}

void AnimationController::OnDisable() {
  // Handles are gathered before the maps are cleared, since they are needed to stop the routines.
  // Clearing the locks matters because stopped runs do not release their own.
  std::vector<engine::RoutineHandle> running;
  for (auto& [_, run] : layerPlaybackRoutines) running.push_back(run.routine);
  for (auto& [_, fade] : layerFadeOutRoutines) running.push_back(fade);
  layerQueues.clear();
  layerPlaybackRoutines.clear();
  layerFadeOutRoutines.clear();
  lastLoopedStateByLayer.clear();
  lockedLayers.clear();
  for (auto& handle : running) engine::StopRoutine(handle);
}

// --- Parameters

void AnimationController::SetFloat(const std::string& param, float value) {
  // A value set while the animator cannot execute is dropped, not kept for later; the setters
  // below behave the same way.
  if (CanExecute()) animator->SetFloat(ParameterHash(param), value);
}
void AnimationController::SetBool(const std::string& param, bool value) {
  if (CanExecute()) animator->SetBool(ParameterHash(param), value);
}
void AnimationController::SetInt(const std::string& param, int value) {
  if (CanExecute()) animator->SetInteger(ParameterHash(param), value);
}
void AnimationController::SetTrigger(const std::string& param) {
  if (CanExecute()) animator->SetTrigger(ParameterHash(param));
}

}  // namespace Tarkamon
