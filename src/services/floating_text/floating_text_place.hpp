// Where a scene wants its floating texts: while a FloatingTextPlace is enabled, the spawner starts each text at
// this node's place on the screen and lets it rise `rise` units, instead of its own spawn point and distance; a
// scene puts it over nothing the player reads. While `quiet` is set the spawner drops every request (a scene's
// result screen leaves no room for a notice, and a notice there would be stale). The last one enabled counts.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Tarkamon {

class FloatingTextPlace : public engine::Component {
 public:
  float rise = 30;
  bool quiet = false;

  static FloatingTextPlace* Current() { return current.Get(); }

 protected:
  void OnEnable() override { current = this; }
  void OnDisable() override {
    if (current.Get() == this) current.Reset();
  }

 private:
  static inline engine::Weak<FloatingTextPlace> current;
};

}  // namespace Tarkamon
