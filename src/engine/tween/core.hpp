// Internal: the timeline every tween and sequence shares (delay, loops, easing, callbacks, kill and complete).
// Game code uses the handles of tween.hpp; this header is what they and the shortcut templates build on.
//
// A tween's timeline runs from 0 to duration × loops (endless: no end), after its delay. Moving along it shows
// the value at the new point and then fires, in order: OnUpdate, OnStepComplete once per loop finished on the
// way, OnComplete on reaching the end. OnStart fires once, before the first value is shown (after the delay).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/tween/ease.hpp"

namespace engine {
class Object;
}

namespace engine::tween {

enum class LoopType {
  Restart,      // every loop runs start → end
  Yoyo,         // odd loops run end → start
  Incremental,  // every loop continues from where the last ended (start + change × loop)
};

enum class UpdateType {
  Scaled,    // game time: stops while the time scale is 0
  Unscaled,  // real frame time
};

using Callback = std::function<void()>;

namespace detail {

class SequenceCore;

class Core {
 public:
  Core() = default;
  virtual ~Core() = default;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // --- Options. A tween added to a sequence is read when it is added.
  double duration = 0;
  double delay = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  UpdateType updateType = UpdateType::Scaled;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  EaseFunction customEase;
  std::string stringId;
  int intId = 0;
  bool hasStringId = false, hasIntId = false;
  bool autoKill = true, relative = false, snapping = false;
  Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // --- State
  double position = 0;  // on the timeline, after the delay
  double delayElapsed = 0;
  int completedLoops = 0;
  bool started = false, delayDone = false, playing = true, completed = false, killed = false;
  SequenceCore* parent = nullptr;  // set while nested: the sequence drives it, the manager does not

  void SetTarget(Object* object);
  Object* Target() const { return target; }
  // The target was given and no longer exists.
  bool TargetDead() const { return targetLife && !*targetLife; }
  bool IsActive() const;
  double FullDuration() const;
  float EaseAt(float t) const;

  // One frame of dt seconds at the top level: the delay first, then the timeline.
  void Advance(double dt);
  // Moves to a point of the timeline, firing the callbacks passed on the way.
  void Goto(double to);
  // Jumps to the end and fires what lies on the way (endless: the end of the present loop). Auto-killed after.
  void Complete();
  void Kill(bool silent = false);
  // Complete (deferred while the tween runs its own callbacks) and then kill.
  void CompleteAndKill();
  void Restart();
  // Back to the beginning of the timeline without callbacks; start values are kept.
  virtual void Rewind();
  virtual bool IsSequence() const { return false; }

 protected:
  virtual void Startup() {}
  // Shows the timeline point (loop, local) reached from (prevLoop, prevLocal).
  virtual void Apply(int loop, double local, int prevLoop, double prevLocal) = 0;
  // Time within the loop as shown: odd yoyo loops run backwards.
  double EffectiveTime(int loop, double local) const;
  // Runs a callback slot; the slot may be replaced by the callback itself. Exceptions are logged.
  void Invoke(Callback& slot, const char* name);

  bool fresh = true;  // the next move starts a pass from the very beginning

 private:
  std::pair<int, double> Split(double pos) const;
  int CompletedLoopsAt(double pos) const;
  void CompleteNow();
  void RunPending();
  void KillIfDone();

  Object* target = nullptr;
  std::shared_ptr<bool> targetLife;
  bool busy = false, completeRequested = false, killRequested = false, restartRequested = false;
};

}  // namespace detail
}  // namespace engine::tween
