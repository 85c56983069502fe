#include "engine/animation/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/log.hpp"
#include "engine/time/time.hpp"

namespace engine::animation {

void Animator::SetDefinition(AnimatorDefinition def) {
  definition = std::move(def);
  layers.assign(definition.layers.size(), Layer{});
  parameters.clear();
  for (const auto& p : definition.parameters) parameters.push_back({StringToHash(p.name), p.type, p.defaultValue});
  for (int l = 0; l < LayerCount(); ++l) {
    const LayerDefinition& ld = definition.layers[static_cast<size_t>(l)];
    layers[static_cast<size_t>(l)].weight = ld.defaultWeight;
    if (ld.states.empty()) continue;
    int start = ld.defaultState.empty() ? 0 : FindState(l, StringToHash(ld.defaultState));
    Enter(l, start < 0 ? 0 : start, 0);
  }
}

bool Animator::ValidLayer(int layer, const char* use) const {
  if (layer >= 0 && layer < LayerCount()) return true;
  log::Warning("Animator: {} on layer {}, which does not exist", use, layer);
  return false;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers[static_cast<size_t>(layer)].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!ValidLayer(layer, "SetLayerWeight")) return;
  layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

const StateDefinition* Animator::State(int layer, int index) const {
  if (layer < 0 || layer >= LayerCount() || index < 0) return nullptr;
  const auto& states = definition.layers[static_cast<size_t>(layer)].states;
  return index < static_cast<int>(states.size()) ? &states[static_cast<size_t>(index)] : nullptr;
}

int Animator::FindState(int layer, int hash) const {
  if (layer < 0 || layer >= LayerCount()) return -1;
  const auto& states = definition.layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (StringToHash(states[i].name) == hash) return static_cast<int>(i);
  return -1;
}

bool Animator::HasState(int layer, int stateHash) const { return FindState(layer, stateHash) >= 0; }

void Animator::Enter(int layer, int index, float time) {
  Layer& l = layers[static_cast<size_t>(layer)];
  l.current = index;
  l.time = time;
  l.next = -1;
  l.nextTime = l.fadeElapsed = l.fadeDuration = 0;
  if (const StateDefinition* s = State(layer, index)) OnStateEntered.Raise(layer, StringToHash(s->name));
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer) {
  if (!ValidLayer(layer, "CrossFade")) return;
  int index = FindState(layer, stateHash);
  if (index < 0) {
    log::Warning("Animator: layer {} has no state with hash {}", layer, stateHash);
    return;
  }
  if (seconds <= 0) {
    Enter(layer, index, 0);
    return;
  }
  Layer& l = layers[static_cast<size_t>(layer)];
  l.next = index;
  l.nextTime = 0;
  l.fadeElapsed = 0;
  l.fadeDuration = seconds;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers[static_cast<size_t>(layer)].next >= 0;
}

AnimatorStateInfo Animator::Info(int layer, int index, float time) const {
  const StateDefinition* s = State(layer, index);
  if (!s) return {};
  AnimatorStateInfo info;
  info.shortNameHash = StringToHash(s->name);
  info.length = s->clipLength;
  info.loop = s->loop;
  info.normalizedTime = s->clipLength > 0 ? time / s->clipLength : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const Layer& l = layers[static_cast<size_t>(layer)];
  return Info(layer, l.current, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  const Layer& l = layers[static_cast<size_t>(layer)];
  return Info(layer, l.next, l.nextTime);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const StateDefinition* s = State(layer, layers[static_cast<size_t>(layer)].current);
  if (!s || s->clipLength <= 0) return {};
  return {AnimatorClipInfo{s->clipName.empty() ? s->name : s->clipName, s->clipLength, 1}};
}

// --- Parameters

const Animator::Parameter* Animator::FindParameter(int hash) const {
  for (const auto& p : parameters)
    if (p.hash == hash) return &p;
  return nullptr;
}

Animator::Parameter* Animator::FindParameter(int hash, const char* use) {
  for (auto& p : parameters)
    if (p.hash == hash) return &p;
  log::Warning("Animator: {} of a parameter that does not exist (hash {})", use, hash);
  return nullptr;
}

bool Animator::HasParameter(int hash) const { return FindParameter(hash) != nullptr; }

void Animator::SetFloat(int hash, float value) {
  if (auto* p = FindParameter(hash, "SetFloat")) p->value = value;
}
float Animator::GetFloat(int hash) const {
  const Parameter* p = FindParameter(hash);
  return p ? p->value : 0;
}
void Animator::SetInteger(int hash, int value) {
  if (auto* p = FindParameter(hash, "SetInteger")) p->value = static_cast<float>(value);
}
int Animator::GetInteger(int hash) const {
  const Parameter* p = FindParameter(hash);
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::SetBool(int hash, bool value) {
  if (auto* p = FindParameter(hash, "SetBool")) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int hash) const {
  const Parameter* p = FindParameter(hash);
  return p && p->value != 0;
}
void Animator::SetTrigger(int hash) {
  if (auto* p = FindParameter(hash, "SetTrigger")) p->value = 1;
}
void Animator::ResetTrigger(int hash) {
  if (auto* p = FindParameter(hash, "ResetTrigger")) p->value = 0;
}

bool Animator::ConditionsHold(const TransitionDefinition& t) const {
  for (const auto& c : t.conditions) {
    const Parameter* p = FindParameter(StringToHash(c.parameter));
    if (!p) return false;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = p->value != 0;
        break;
      case ConditionMode::IfNot:
        ok = p->value == 0;
        break;
      case ConditionMode::Greater:
        ok = p->value > c.threshold;
        break;
      case ConditionMode::Less:
        ok = p->value < c.threshold;
        break;
      case ConditionMode::Equals:
        ok = std::lround(p->value) == std::lround(c.threshold);
        break;
      case ConditionMode::NotEqual:
        ok = std::lround(p->value) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const TransitionDefinition& t) {
  for (const auto& c : t.conditions)
    for (auto& p : parameters)
      if (p.type == ParameterType::Trigger && p.hash == StringToHash(c.parameter)) p.value = 0;
}

// --- Time

void Animator::Advance(float dt) {
  for (int i = 0; i < LayerCount(); ++i) {
    Layer& l = layers[static_cast<size_t>(i)];
    const StateDefinition* s = State(i, l.current);
    if (!s) continue;
    const float step = dt * speed;
    if (l.next >= 0) {
      const StateDefinition* target = State(i, l.next);
      l.time += step * s->speed;
      l.nextTime += step * (target ? target->speed : 1);
      l.fadeElapsed += dt;
      if (l.fadeElapsed >= l.fadeDuration) Enter(i, l.next, l.nextTime);
      continue;
    }
    l.time += step * s->speed;
    const float now = s->clipLength > 0 ? l.time / s->clipLength : 0;
    for (const auto& t : s->transitions) {
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (t.hasExitTime && now < t.exitTime) continue;
      if (!ConditionsHold(t)) continue;
      const int to = FindState(i, StringToHash(t.to));
      if (to < 0) continue;
      ConsumeTriggers(t);
      if (t.duration <= 0) {
        Enter(i, to, 0);
      } else {
        l.next = to;
        l.nextTime = 0;
        l.fadeElapsed = 0;
        l.fadeDuration = t.duration;
      }
      break;
    }
  }
}

void Animator::Update() { Advance(Time::DeltaTime()); }

}  // namespace engine::animation
