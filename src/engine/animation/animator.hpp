// The animation state machine: per layer a current state that plays its clip, cross-fades to other states in
// fixed time, a weight, and transitions driven by parameters (floats, ints, bools, triggers) addressed by name or
// hash (StringToHash). It advances in its Update by the frame's game time × speed.
//
// During a cross-fade the layer is "in transition": the current state is still the source and the next state the
// target; when the fade has run its time the target becomes current, having played for that long. A cross-fade of
// 0 seconds switches at once. Unknown states and parameters log a warning and change nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_definition.hpp"
#include "engine/animation/state_hash.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine::animation {

struct AnimatorStateInfo {
  int shortNameHash = 0;     // 0: no state
  float normalizedTime = 0;  // time ÷ length; keeps growing while a loop repeats
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view name) const { return shortNameHash == StringToHash(name); }
};

struct AnimatorClipInfo {
  std::string clipName;
  float length = 0;
  float weight = 1;
};

class Animator : public Component {
 public:
  float speed = 1;

  // Replaces what the animator plays; every layer starts in its default state, parameters at their defaults.
  void SetDefinition(AnimatorDefinition definition);
  const AnimatorDefinition& Definition() const { return definition; }

  int LayerCount() const { return static_cast<int>(layers.size()); }
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  bool HasState(int layer, int stateHash) const;

  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = 0);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer);
  }
  // Switches at once, from the start of the state.
  void Play(int stateHash, int layer = 0) { CrossFadeInFixedTime(stateHash, 0, layer); }

  bool IsInTransition(int layer) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty when not in transition
  // The clip of the current state (empty when it has none).
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

  // --- Parameters
  void SetFloat(int hash, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int hash) const;
  void SetInteger(int hash, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int hash) const;
  void SetBool(int hash, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int hash) const;
  void SetTrigger(int hash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  bool HasParameter(int hash) const;

  // Advances every layer by dt seconds (Update does this with the frame's game time).
  void Advance(float dt);

  // (layer, state hash) whenever a state becomes current.
  Event<Animator, int, int> OnStateEntered;

 protected:
  void Update() override;

 private:
  struct Layer {
    float weight = 1;
    int current = -1;  // state index
    float time = 0;    // seconds the current state has played
    int next = -1;     // cross-fade target, -1 when none
    float nextTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
  };
  struct Parameter {
    int hash;
    ParameterType type;
    float value;
  };

  const StateDefinition* State(int layer, int index) const;
  int FindState(int layer, int hash) const;
  Parameter* FindParameter(int hash, const char* use);
  const Parameter* FindParameter(int hash) const;
  bool ValidLayer(int layer, const char* use) const;
  void Enter(int layer, int index, float time);
  bool ConditionsHold(const TransitionDefinition& t) const;
  void ConsumeTriggers(const TransitionDefinition& t);
  AnimatorStateInfo Info(int layer, int index, float time) const;

  AnimatorDefinition definition;
  std::vector<Layer> layers;
  std::vector<Parameter> parameters;
};

}  // namespace engine::animation
