// The cloud cover over the match map. StartCloud (called when the game starts) sends the clouds away in order: each
// drifts to its target's position over 2 s, grows to scale 8 over 3 s and fades out over 5 s; the next one starts
// delayTime seconds later.
#pragma once

#include <vector>

#include "engine/async/task.hpp"
#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace Tarkamon {

class Cloud : public engine::Component {
 public:
  engine::Weak<engine::Node> cloudOBJ;
  engine::Weak<engine::Node> target;
  float delayTime = 0;
};

class CloudAnim : public engine::Component {
 public:
  std::vector<Cloud*> clouds;

  void StartCloud();

 private:
  engine::Task<void> SendClouds();
};

}  // namespace Tarkamon
