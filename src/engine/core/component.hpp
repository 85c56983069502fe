// A behaviour attached to a node. Hooks run on the main loop in a fixed order:
//   Awake (once, when the node is first active) → OnEnable → Start (once, before its first Update) → Update /
//   LateUpdate (each frame while active and enabled) → OnDisable → OnDestroy (once, if it was awakened).
// A component whose destruction was requested gets no further OnEnable, Start or Update.
#pragma once

#include "engine/core/object.hpp"

namespace engine {

class Node;
class Engine;

class Component : public Object {
 public:
  ~Component() override = default;

  Node* GetNode() const { return node; }
  Node& node_() const { return *node; }

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const;
  bool DestroyRequested() const { return destroyRequested; }
  // Counts OnDisable calls: lets a watcher tell "disabled and enabled again" from "never disabled".
  unsigned DisableCount() const { return disableCount; }

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Node;
  friend class Engine;

  void RunAwake();
  void RunEnable();
  void RunDisable();

  Node* node = nullptr;
  bool enabled = true;
  bool awakened = false;
  bool started = false;
  bool enabledState = false;  // OnEnable ran and OnDisable has not
  bool destroyRequested = false;
  bool destroyed = false;  // OnDestroy ran
  int registryIndex = -1;
  unsigned disableCount = 0;
};

}  // namespace engine
