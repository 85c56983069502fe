// The three single-instance bases of scene-wide managers, generic over the derived type T.
//
// - StaticInstance<T>: Instance() is the last created component, and counts as set only while that component
//   still exists. Creation sets it; the application-quit hook clears it.
// - Singleton<T>: a second one created while Instance() is set destroys its whole node and does nothing else.
//   It lives as long as its scene, so after its scene is unloaded a new one takes over.
// - PersistentSingleton<T>: like Singleton, but the first survives scene changes (DontDestroyOnLoad); a copy
//   brought in again by a reloaded scene destroys its own node, and the first keeps its state.
//
// Derived classes put their creation work in OnAwake(), which runs only for the instance that is kept; a class
// that overrides OnApplicationQuit calls the base's too.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {

template <class T>
class StaticInstance : public Component {
 public:
  static T* Instance() { return instance.Get(); }
  static bool HasInstance() { return instance.Get() != nullptr; }

 protected:
  void Awake() override {
    SetAsInstance();
    OnAwake();
  }
  void OnApplicationQuit() override { instance.Reset(); }
  virtual void OnAwake() {}

  void SetAsInstance() { instance = static_cast<T*>(this); }
  // The object is kept only if this returns false.
  bool DestroyIfDuplicate(bool anyInstance) {
    T* existing = instance.Get();
    if (existing && (anyInstance || existing != static_cast<T*>(this))) {
      Engine::Current().Destroy(GetNode());
      return true;
    }
    return false;
  }

 private:
  static inline Weak<T> instance;
};

template <class T>
class Singleton : public StaticInstance<T> {
 protected:
  void Awake() override {
    if (this->DestroyIfDuplicate(true)) return;
    StaticInstance<T>::Awake();
  }
};

template <class T>
class PersistentSingleton : public StaticInstance<T> {
 protected:
  void Awake() override {
    if (this->DestroyIfDuplicate(false)) return;
    this->SetAsInstance();
    Engine::Current().DontDestroyOnLoad(this->GetNode());
    this->OnAwake();
  }
};

}  // namespace engine
