// Internal: a sequence is a timeline of nested tweens and callbacks placed at times. It drives each nested
// tween over the part of the timeline it covers, in order of placement, and fires each callback when the
// timeline passes its time (in a yoyo loop, also on the way back). Nested tweens start (read their start
// value) when the timeline first reaches them. A sequence cannot be changed once it has started.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/core.hpp"

namespace engine::tween::detail {

class SequenceCore final : public Core {
 public:
  ~SequenceCore() override;

  bool IsSequence() const override { return true; }
  void Rewind() override;

  void Append(const std::shared_ptr<Core>& tween);
  void Join(const std::shared_ptr<Core>& tween);
  void Insert(double time, const std::shared_ptr<Core>& tween);
  void AppendInterval(double seconds);
  void PrependInterval(double seconds);
  void AppendCallback(Callback callback);
  void PrependCallback(Callback callback);
  void InsertCallback(double time, Callback callback);

  template <class F>
  void ForEachNested(F&& f) const {
    for (const auto& item : items)
      if (item.tween) f(*item.tween);
  }

 protected:
  void Startup() override;
  void Apply(int loop, double local, int prevLoop, double prevLocal) override;

 private:
  struct Item {
    double start = 0;
    double length = 0;
    int order = 0;
    std::shared_ptr<Core> tween;  // or
    Callback callback;
  };

  bool Editable(const char* what) const;
  bool Adopt(const std::shared_ptr<Core>& tween, const char* what);
  void Place(double time, const std::shared_ptr<Core>& tween);
  void Drive(double from, double to, bool includeFrom);
  void RewindNested();
  double LoopEnd(int loop) const { return loopType == LoopType::Yoyo && (loop & 1) ? 0 : duration; }
  double LoopBegin(int loop) const { return loopType == LoopType::Yoyo && (loop & 1) ? duration : 0; }

  std::vector<Item> items;
  double lastPlaced = 0;  // where Join places the next tween
  int nextOrder = 0, nextPrependOrder = -1;
};

}  // namespace engine::tween::detail
