#include "engine/tween/core.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/object.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/sequence_core.hpp"

namespace engine::tween::detail {

void Core::SetTarget(Object* object) {
  target = object;
  targetLife = object ? object->LifeToken() : nullptr;
}

bool Core::IsActive() const {
  for (const Core* c = this; c; c = c->parent)
    if (c->killed || c->TargetDead()) return false;
  return true;
}

double Core::FullDuration() const { return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops; }

float Core::EaseAt(float t) const { return customEase ? customEase(t) : Evaluate(ease, t, overshoot); }

double Core::EffectiveTime(int loop, double local) const {
  return loopType == LoopType::Yoyo && (loop & 1) ? duration - local : local;
}

std::pair<int, double> Core::Split(double pos) const {
  if (loops > 0 && pos >= FullDuration()) return {loops - 1, duration};
  if (duration <= 0) return {0, 0.0};
  const double k = std::min(std::floor(pos / duration), double(std::numeric_limits<int>::max() - 1));
  const double local = std::clamp(pos - k * duration, 0.0, duration);
  return {int(k), local};
}

int Core::CompletedLoopsAt(double pos) const {
  if (loops > 0 && pos >= FullDuration()) return loops;
  if (duration <= 0) return 0;
  return int(std::min(std::floor(pos / duration), double(std::numeric_limits<int>::max() - 1)));
}

void Core::Invoke(Callback& slot, const char* name) {
  if (!slot) return;
  Callback fn = std::move(slot);
  slot = nullptr;
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("[Tween] {} callback failed: {}", name, e.what());
  } catch (...) {
    log::Error("[Tween] {} callback failed with an unknown exception", name);
  }
  if (!slot) slot = std::move(fn);
}

void Core::Goto(double to) {
  if (killed) return;
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } guard(busy);

  if (!started) {
    started = true;
    if (loops == 0) loops = 1;
    if (loops < 0 && duration <= 0) loops = 1;  // an endless loop of nothing would never let time pass
    Startup();
    Invoke(onStart, "OnStart");
    if (killed) return;
  }
  const double full = FullDuration();
  if (!(to > 0)) to = 0;
  if (to > full) to = full;
  const double prev = position;
  position = to;
  const auto [prevLoop, prevLocal] = Split(prev);
  const auto [loop, local] = Split(to);
  Apply(loop, local, prevLoop, prevLocal);
  fresh = false;
  if (killed) return;
  Invoke(onUpdate, "OnUpdate");
  const int reached = CompletedLoopsAt(to);
  if (to >= prev) {
    while (completedLoops < reached && !killed) {
      ++completedLoops;
      Invoke(onStepComplete, "OnStepComplete");
    }
  } else {
    completedLoops = reached;
  }
  if (killed) return;
  if (to >= full) {
    if (!completed) {
      completed = true;
      Invoke(onComplete, "OnComplete");
    }
  } else {
    completed = false;
  }
}

void Core::Advance(double dt) {
  if (killed || !playing) return;
  try {
    if (!delayDone) {
      delayElapsed += dt;
      if (delayElapsed < delay) return;
      dt = delayElapsed - delay;
      delayDone = true;
    } else if (started && dt <= 0) {
      return;
    }
    Goto(position + dt);
    RunPending();
  } catch (const std::exception& e) {
    log::Error("[Tween] a tween failed and was killed: {}", e.what());
    Kill(true);
    return;
  }
  KillIfDone();
}

void Core::KillIfDone() {
  if (!completed || parent || killed) return;
  if (autoKill)
    Kill();
  else
    playing = false;  // kept at its end until Restart
}

void Core::CompleteNow() {
  if (loops < 0) loops = (duration > 0 ? CompletedLoopsAt(position) : 0) + 1;
  delayDone = true;
  Goto(FullDuration());
}

void Core::RunPending() {
  while (!killed && (completeRequested || restartRequested)) {
    if (restartRequested) {
      restartRequested = false;
      Restart();
    }
    if (completeRequested) {
      completeRequested = false;
      if (!completed) CompleteNow();
    }
  }
  if (killRequested) {
    killRequested = false;
    Kill();
  }
}

void Core::Complete() {
  if (killed || parent) return;
  if (busy) {
    completeRequested = true;
    return;
  }
  try {
    CompleteNow();
    RunPending();
  } catch (const std::exception& e) {
    log::Error("[Tween] a tween failed while completing and was killed: {}", e.what());
    Kill(true);
    return;
  }
  KillIfDone();
}

void Core::CompleteAndKill() {
  if (killed) return;
  if (busy) {
    completeRequested = killRequested = true;
    return;
  }
  Complete();
  Kill();
}

void Core::Kill(bool silent) {
  if (killed) return;
  killed = true;
  playing = false;
  if (!silent) Invoke(onKill, "OnKill");
}

void Core::Rewind() {
  position = 0;
  completed = false;
  completedLoops = 0;
  fresh = true;
}

void Core::Restart() {
  if (killed || parent) return;
  if (busy) {
    restartRequested = true;
    return;
  }
  if (started) Rewind();
  delayElapsed = 0;
  delayDone = false;
  playing = true;
}

}  // namespace engine::tween::detail
