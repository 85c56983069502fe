#include "engine/core/node.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene.hpp"

namespace engine {

Node::Node(std::string n, Scene* s, Node* p) : name(std::move(n)), scene(s), parent(p) {
  activeInHierarchy = parent ? parent->activeInHierarchy : true;
}

Node::~Node() {
  // Children first, then components, last-to-first; hooks already ran (RunDestroyHooks).
  while (!children.empty()) children.pop_back();
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (auto* e = Engine::TryCurrent()) e->Unregister(it->get());
  while (!components.empty()) components.pop_back();
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent) n = n->parent;
  return n;
}

Node* Node::AddChild(std::string childName) {
  ENGINE_ASSERT_MAIN_THREAD("scene-tree changes");
  children.push_back(std::unique_ptr<Node>(new Node(std::move(childName), scene, this)));
  return children.back().get();
}

std::unique_ptr<Node> Node::DetachFromParent() {
  if (parent) {
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    assert(it != siblings.end() && "node missing from its parent's children");
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent = nullptr;
    return self;
  }
  return scene->Release(this);
}

void Node::SetParent(Node* newParent, int index) {
  ENGINE_ASSERT_MAIN_THREAD("scene-tree changes");
  assert(newParent != this && (!newParent || !newParent->IsChildOf(this)) && "a node cannot become its own descendant");
  if (newParent == parent && index < 0) return;
  std::unique_ptr<Node> self = DetachFromParent();
  if (!self) return;
  bool wasActive = activeInHierarchy;
  if (newParent) {
    parent = newParent;
    auto& siblings = newParent->children;
    size_t at = index < 0 || static_cast<size_t>(index) > siblings.size() ? siblings.size() : static_cast<size_t>(index);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
    if (newParent->scene != scene) SetSceneRecursive(newParent->scene);
  } else {
    scene->Adopt(std::move(self), index);
  }
  bool parentActive = parent ? parent->activeInHierarchy : true;
  bool nowActive = parentActive && activeSelf;
  if (wasActive == nowActive) return;
  UpdateActiveInHierarchy(parentActive);
  if (nowActive)
    RunActivation();
  else
    RunDeactivation();
}

void Node::SetSceneRecursive(Scene* s) {
  scene = s;
  for (auto& c : children) c->SetSceneRecursive(s);
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty() && n) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : n->children)
      if (c->name == part) {
        next = c.get();
        break;
      }
    n = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n);
}

int Node::SiblingIndex() const {
  const auto& siblings = parent ? parent->children : scene->roots;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto& siblings = parent ? parent->children : scene->roots;
  int current = SiblingIndex();
  if (current < 0) return;
  std::unique_ptr<Node> self = std::move(siblings[static_cast<size_t>(current)]);
  siblings.erase(siblings.begin() + current);
  size_t at = index < 0 || static_cast<size_t>(index) > siblings.size() ? siblings.size() : static_cast<size_t>(index);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = parent; n; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

// --- Activation ------------------------------------------------------------------------------------------------

void Node::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  bool parentActive = parent ? parent->activeInHierarchy : true;
  bool was = activeInHierarchy;
  UpdateActiveInHierarchy(parentActive);
  if (was == activeInHierarchy) return;
  if (activeInHierarchy)
    RunActivation();
  else
    RunDeactivation();
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy = parentActive && activeSelf;
  for (auto& c : children) c->UpdateActiveInHierarchy(activeInHierarchy);
}

void Node::RunActivation() {
  if (!activeInHierarchy || destroyRequested) return;
  // Indexes, not iterators: a hook may add components or children.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!activeInHierarchy) return;  // a hook switched us off again
    c->RunAwake();
    if (activeInHierarchy && c->enabled) c->RunEnable();
  }
  for (size_t i = 0; i < children.size(); ++i) children[i]->RunActivation();
}

void Node::RunDeactivation() {
  for (size_t i = children.size(); i-- > 0;) {
    if (i >= children.size()) continue;
    Node* child = children[i].get();
    if (!child->activeSelf) continue;  // already inactive below us
    child->RunDeactivation();
  }
  for (size_t i = components.size(); i-- > 0;)
    if (i < components.size()) components[i]->RunDisable();
}

void Node::RunDestroyHooks() {
  for (size_t i = children.size(); i-- > 0;)
    if (i < children.size()) children[i]->RunDestroyHooks();
  for (size_t i = components.size(); i-- > 0;) {
    if (i >= components.size()) continue;
    Component* c = components[i].get();
    c->RunDisable();
    if (c->awakened && !c->destroyed) {
      c->destroyed = true;
      c->OnDestroy();
    }
    c->destroyRequested = true;
  }
}

void Node::Attach(std::unique_ptr<Component> component) {
  ENGINE_ASSERT_MAIN_THREAD("scene-tree changes");
  Component* c = component.get();
  c->node = this;
  components.push_back(std::move(component));
  Engine::Current().Register(c);
  if (activeInHierarchy && !destroyRequested) {
    c->RunAwake();
    if (activeInHierarchy && c->enabled && !c->destroyRequested) c->RunEnable();
  }
}

// --- Transform -------------------------------------------------------------------------------------------------

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Node::LocalToWorld(Vec3 local) const {
  Vec3 p = local;
  for (const Node* n = this; n; n = n->parent) {
    const Transform& t = n->transform;
    p = Rotate({p.x * t.localScale.x, p.y * t.localScale.y, p.z * t.localScale.z}, t.localRotationZ) + t.localPosition;
  }
  return p;
}

Vec3 Node::WorldToLocal(Vec3 world) const {
  Vec3 p = parent ? parent->WorldToLocal(world) : world;
  const Transform& t = transform;
  p = Rotate(p - t.localPosition, -t.localRotationZ);
  auto safe = [](float v) { return v == 0 ? 1.f : v; };
  return {p.x / safe(t.localScale.x), p.y / safe(t.localScale.y), p.z / safe(t.localScale.z)};
}

Vec3 Node::WorldPosition() const { return parent ? parent->LocalToWorld(transform.localPosition) : transform.localPosition; }

void Node::SetWorldPosition(Vec3 world) {
  transform.localPosition = parent ? parent->WorldToLocal(world) : world;
}

float Node::WorldRotationZ() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent) r += n->transform.localRotationZ;
  return r;
}

Vec3 Node::LossyScale() const {
  Vec3 s = Vec3::One();
  for (const Node* n = this; n; n = n->parent)
    s = {s.x * n->transform.localScale.x, s.y * n->transform.localScale.y, s.z * n->transform.localScale.z};
  return s;
}

}  // namespace engine
