// A component that writes "<node>:<hook>" into a shared list, so lifecycle order is visible in a test.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/node.hpp"

namespace core_test {

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public engine::Component {
 public:
  int updates = 0;

 protected:
  void Say(const char* hook) { Calls().push_back(GetNode()->Name() + ":" + hook); }
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void Update() override {
    ++updates;
    Say("Update");
  }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
  void OnApplicationQuit() override { Say("Quit"); }
};

}  // namespace core_test
