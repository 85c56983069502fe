// A node of the scene tree: name, activation, parent and ordered children, a 2D transform and components.
// Nodes own their children and components. Structure changes made from inside hooks are safe: destruction is
// deferred to the end of the frame, and the frame's update walks a snapshot of the component registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

class Scene;

struct Transform {
  Vec3 localPosition;
  float localRotationZ = 0;  // degrees, counter-clockwise
  Vec3 localScale = Vec3::One();
};

class Node : public Object {
 public:
  ~Node() override;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }
  Scene* GetScene() const { return scene; }

  // --- Hierarchy
  Node* Parent() const { return parent; }
  Node* Root();
  Node* AddChild(std::string childName);
  // Moves this node under newParent (nullptr: a root of its scene) at index (-1: last).
  void SetParent(Node* newParent, int index = -1);
  size_t ChildCount() const { return children.size(); }
  Node* GetChild(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
  // Finds a descendant by a path of names separated by '/'.
  Node* Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Node* ancestor) const;

  // --- Activation
  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);
  bool DestroyRequested() const { return destroyRequested; }

  // --- Components
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto owned = std::unique_ptr<T>(new T(std::forward<A>(args)...));
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // --- Transform
  Transform transform;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  float WorldRotationZ() const;
  Vec3 LossyScale() const;
  // Maps a point from this node's local space to world space and back.
  Vec3 LocalToWorld(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;

 private:
  friend class Scene;
  friend class Engine;
  Node(std::string name, Scene* scene, Node* parent);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children) child->CollectInChildren(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  void RunActivation();    // parent first, then children in order
  void RunDeactivation();  // children last-to-first, then the node
  void RunDestroyHooks();  // children last-to-first, then the node's components last-to-first
  void SetSceneRecursive(Scene* s);
  std::unique_ptr<Node> DetachFromParent();

  std::string name;
  Scene* scene;
  Node* parent;
  std::vector<std::unique_ptr<Node>> children;
  std::vector<std::unique_ptr<Component>> components;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool destroyRequested = false;
};

template <class T>
T* Component::GetComponent() const {
  return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace engine
