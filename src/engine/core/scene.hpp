// A scene: a named set of root nodes, built by the builder function registered under its name. The engine keeps
// the active scene and one persistent scene that holds the roots marked DontDestroyOnLoad.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"

namespace engine {

class Engine;
class Node;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name; }
  Node* CreateRoot(std::string nodeName);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots; }
  Node* FindRoot(const std::string& nodeName) const;
  // Finds a node by "Root/Child/Grandchild".
  Node* Find(const std::string& path) const;
  bool Loaded() const { return loaded; }

 private:
  friend class Node;
  friend class Engine;

  void Adopt(std::unique_ptr<Node> root, int index = -1);
  std::unique_ptr<Node> Release(Node* root);
  void DestroyAll();

  std::string name;
  std::vector<std::unique_ptr<Node>> roots;
  bool loaded = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// A background scene load. Progress rises to 0.9 and waits there until AllowSceneActivation is set; the
// activation happens at the end of a later frame, then progress is 1 and IsDone is true.
class AsyncOperation {
 public:
  float Progress() const { return progress; }
  bool IsDone() const { return done; }
  bool Failed() const { return failed; }
  bool AllowSceneActivation() const { return allowActivation; }
  void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
  Event<Engine, AsyncOperation&> OnCompleted;  // raised by the engine when the load ends

 private:
  friend class Engine;
  std::string sceneName;
  float progress = 0;
  bool done = false, failed = false, allowActivation = false;
  int framesWaited = 0;
};

}  // namespace engine
