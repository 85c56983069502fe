#include "engine/tween/sequence_core.hpp"

#include <algorithm>

#include "engine/log/log.hpp"

namespace engine::tween::detail {

SequenceCore::~SequenceCore() {
  for (auto& item : items)
    if (item.tween && item.tween->parent == this) item.tween->parent = nullptr;
}

bool SequenceCore::Editable(const char* what) const {
  if (killed) return false;
  if (started) {
    log::Warning("[Tween] {} ignored: the sequence has already started", what);
    return false;
  }
  return true;
}

bool SequenceCore::Adopt(const std::shared_ptr<Core>& tween, const char* what) {
  if (!Editable(what)) return false;
  if (!tween || tween->killed) return false;
  if (tween.get() == this) {
    log::Warning("[Tween] {} ignored: a sequence cannot contain itself", what);
    return false;
  }
  for (const Core* p = this; p; p = p->parent)
    if (p == tween.get()) {
      log::Warning("[Tween] {} ignored: a sequence cannot contain one of its own parents", what);
      return false;
    }
  if (tween->parent) {
    log::Warning("[Tween] {} ignored: the tween is already in a sequence", what);
    return false;
  }
  if (tween->started) {
    log::Warning("[Tween] {} ignored: the tween has already started", what);
    return false;
  }
  if (tween->loops < 0) {
    log::Warning("[Tween] an endless tween in a sequence plays one loop");
    tween->loops = 1;
  }
  if (tween->loops == 0) tween->loops = 1;
  tween->parent = this;
  tween->delayDone = true;  // a nested tween's delay becomes part of its place on the timeline
  return true;
}

void SequenceCore::Place(double time, const std::shared_ptr<Core>& tween) {
  Item item;
  item.start = std::max(0.0, time) + std::max(0.0, tween->delay);
  item.length = tween->FullDuration();
  item.order = nextOrder++;
  item.tween = tween;
  lastPlaced = std::max(0.0, time);
  duration = std::max(duration, item.start + item.length);
  items.push_back(std::move(item));
}

void SequenceCore::Append(const std::shared_ptr<Core>& tween) {
  if (Adopt(tween, "Append")) Place(duration, tween);
}

void SequenceCore::Join(const std::shared_ptr<Core>& tween) {
  if (Adopt(tween, "Join")) Place(lastPlaced, tween);
}

void SequenceCore::Insert(double time, const std::shared_ptr<Core>& tween) {
  if (Adopt(tween, "Insert")) Place(time, tween);
}

void SequenceCore::AppendInterval(double seconds) {
  if (Editable("AppendInterval") && seconds > 0) duration += seconds;
}

void SequenceCore::PrependInterval(double seconds) {
  if (!Editable("PrependInterval") || !(seconds > 0)) return;
  for (auto& item : items) item.start += seconds;
  duration += seconds;
  lastPlaced += seconds;
}

void SequenceCore::AppendCallback(Callback callback) { InsertCallback(duration, std::move(callback)); }

void SequenceCore::PrependCallback(Callback callback) {
  if (!Editable("PrependCallback") || !callback) return;
  Item item;
  item.order = nextPrependOrder--;
  item.callback = std::move(callback);
  items.push_back(std::move(item));
}

void SequenceCore::InsertCallback(double time, Callback callback) {
  if (!Editable("InsertCallback") || !callback) return;
  Item item;
  item.start = std::max(0.0, time);
  item.order = nextOrder++;
  item.callback = std::move(callback);
  duration = std::max(duration, item.start);
  items.push_back(std::move(item));
}

void SequenceCore::Startup() {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.start != b.start ? a.start < b.start : a.order < b.order;
  });
}

void SequenceCore::Apply(int loop, double local, int prevLoop, double prevLocal) {
  const bool fromBeginning = fresh;
  if (loop <= prevLoop) {
    Drive(EffectiveTime(prevLoop, prevLocal), EffectiveTime(loop, local), fromBeginning && loop == prevLoop);
    return;
  }
  Drive(EffectiveTime(prevLoop, prevLocal), LoopEnd(prevLoop), fromBeginning);
  for (int k = prevLoop + 1; k <= loop && !killed; ++k) {
    const double end = k == loop ? EffectiveTime(k, local) : LoopEnd(k);
    if (loopType == LoopType::Yoyo) {
      Drive(LoopBegin(k), end, false);
    } else {
      RewindNested();
      Drive(0, end, true);
    }
  }
}

void SequenceCore::Drive(double from, double to, bool includeFrom) {
  if (to >= from) {
    for (size_t i = 0; i < items.size() && !killed; ++i) {
      Item& item = items[i];
      if (item.callback) {
        if ((item.start > from || (includeFrom && item.start >= from)) && item.start <= to)
          Invoke(item.callback, "Sequence callback");
        continue;
      }
      Core& t = *item.tween;
      if (t.killed || to < item.start) continue;
      if (t.TargetDead()) {
        t.Kill(true);
        continue;
      }
      const double at = std::min(to - item.start, item.length);
      if (!t.started || at != t.position || (at >= item.length && !t.completed)) t.Goto(at);
    }
  } else {
    for (size_t i = items.size(); i-- > 0 && !killed;) {
      Item& item = items[i];
      if (item.callback) {
        if (item.start >= to && item.start < from) Invoke(item.callback, "Sequence callback");
        continue;
      }
      Core& t = *item.tween;
      if (t.killed || !t.started) continue;
      if (t.TargetDead()) {
        t.Kill(true);
        continue;
      }
      const double at = std::clamp(to - item.start, 0.0, item.length);
      if (at != t.position) t.Goto(at);
    }
  }
}

void SequenceCore::RewindNested() {
  // Last placed first, so that where two nested tweens drive the same value the earliest one's start wins.
  for (size_t i = items.size(); i-- > 0;) {
    if (!items[i].tween) continue;
    Core& t = *items[i].tween;
    if (!t.started || t.killed) continue;
    if (t.TargetDead())
      t.Kill(true);
    else
      t.Rewind();
  }
}

void SequenceCore::Rewind() {
  Core::Rewind();
  RewindNested();
}

}  // namespace engine::tween::detail
