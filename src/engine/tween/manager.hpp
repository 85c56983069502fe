// Internal: the list of running top-level tweens of the current Engine, advanced once per frame in the engine's
// tween stage. One manager exists per Engine: it is created on first use and lives exactly as long as that
// Engine (the stage callback owns it), so tests that make many engines in one process start clean each time.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/core.hpp"
#include "engine/tween/random.hpp"

namespace engine::tween::detail {

class Manager {
 public:
  // The manager of the current Engine, created on first use; null when no Engine exists.
  static std::shared_ptr<Manager> Current();

  // Takes a new tween. Tweens added during the frame's tween update start advancing in the next frame.
  void Add(std::shared_ptr<Core> tween);
  void Update();
  void Reserve(size_t count);

  // Visits every live top-level tween (including ones added during this frame's update).
  template <class F>
  void ForEachTopLevel(F&& f) {
    const auto visit = [&](std::vector<std::shared_ptr<Core>>& list) {
      const size_t n = list.size();  // f may add tweens
      for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Core> keep = list[i];
        if (!keep->killed && !keep->parent) f(*keep);
      }
    };
    visit(tweens);
    visit(added);
  }
  size_t ActiveCount() const;

  Ease defaultEase = Ease::OutQuad;
  Random random;

 private:
  std::vector<std::shared_ptr<Core>> tweens;
  std::vector<std::shared_ptr<Core>> added;  // during an update
  bool updating = false;
};

}  // namespace engine::tween::detail
