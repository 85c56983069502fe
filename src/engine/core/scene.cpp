#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/main_thread.hpp"
#include "engine/core/node.hpp"

namespace engine {

Scene::Scene(std::string n) : name(std::move(n)) {}

Scene::~Scene() { DestroyAll(); }

Node* Scene::CreateRoot(std::string nodeName) {
  ENGINE_ASSERT_MAIN_THREAD("scene-tree changes");
  roots.push_back(std::unique_ptr<Node>(new Node(std::move(nodeName), this, nullptr)));
  return roots.back().get();
}

Node* Scene::FindRoot(const std::string& nodeName) const {
  for (auto& r : roots)
    if (r->Name() == nodeName) return r.get();
  return nullptr;
}

Node* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string::npos) return root;
  return root->Find(std::string_view(path).substr(slash + 1));
}

void Scene::Adopt(std::unique_ptr<Node> root, int index) {
  root->parent = nullptr;
  root->SetSceneRecursive(this);
  size_t at = index < 0 || static_cast<size_t>(index) > roots.size() ? roots.size() : static_cast<size_t>(index);
  roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(at), std::move(root));
}

std::unique_ptr<Node> Scene::Release(Node* root) {
  auto it = std::find_if(roots.begin(), roots.end(), [root](auto& r) { return r.get() == root; });
  if (it == roots.end()) return nullptr;
  std::unique_ptr<Node> owned = std::move(*it);
  roots.erase(it);
  return owned;
}

void Scene::DestroyAll() {
  // Last root first, each subtree children-first, so disable/destroy order mirrors creation.
  while (!roots.empty()) {
    Node* last = roots.back().get();
    last->destroyRequested = true;
    last->RunDestroyHooks();
    // A hook may have added roots; destroy exactly the one we ran hooks for.
    auto it = std::find_if(roots.begin(), roots.end(), [last](auto& r) { return r.get() == last; });
    if (it != roots.end()) roots.erase(it);
  }
  loaded = false;
}

}  // namespace engine
