// What an animator plays: layers of states (each with a clip length and a loop flag), parameters, and transitions
// between states that fire on an exit time and/or parameter conditions. Plain data, built by scenes.
#pragma once

#include <string>
#include <vector>

namespace engine::animation {

enum class ParameterType { Float, Int, Bool, Trigger };

struct ParameterDefinition {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If/IfNot read a bool or trigger; Greater/Less a float or int; Equals/NotEqual an int.
struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct TransitionDefinition {
  std::string to;
  bool hasExitTime = false;
  float exitTime = 1;                           // normalised time of the source state at which it may fire
  float duration = 0;                           // seconds of cross-fade
  std::vector<TransitionCondition> conditions;  // all must hold; none and no exit time: never fires
};

struct StateDefinition {
  std::string name;
  std::string clipName;  // empty: the state's name
  float clipLength = 0;  // seconds; 0: the state has no clip
  bool loop = false;
  float speed = 1;
  std::vector<TransitionDefinition> transitions;
};

struct LayerDefinition {
  std::string name;
  float defaultWeight = 1;
  std::string defaultState;  // empty: the first state
  std::vector<StateDefinition> states;
};

struct AnimatorDefinition {
  std::vector<LayerDefinition> layers;
  std::vector<ParameterDefinition> parameters;
};

}  // namespace engine::animation
