#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"

namespace engine {

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  if (!node || !node->ActiveInHierarchy()) return;
  if (value)
    RunEnable();
  else
    RunDisable();
}

bool Component::IsActiveAndEnabled() const { return enabled && node && node->ActiveInHierarchy(); }

void Component::RunAwake() {
  if (awakened || destroyRequested) return;
  awakened = true;
  Awake();
}

void Component::RunEnable() {
  if (enabledState || destroyRequested || !enabled) return;
  enabledState = true;
  OnEnable();
  if (!started && !destroyRequested) Engine::Current().QueueStart(this);
}

void Component::RunDisable() {
  if (!enabledState) return;
  enabledState = false;
  ++disableCount;
  OnDisable();
}

}  // namespace engine
