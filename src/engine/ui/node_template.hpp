// A scene object template in its simplest form: something that builds a small node tree under a parent and returns
// its root. Scenes make them from code (a lambda) or from content templates; an empty template builds nothing.
#pragma once

#include <functional>
#include <utility>

namespace engine {

class Node;

class NodeTemplate {
 public:
  using Builder = std::function<Node*(Node* parent)>;

  NodeTemplate() = default;
  NodeTemplate(Builder b) : builder(std::move(b)) {}

  explicit operator bool() const { return static_cast<bool>(builder); }
  // The new instance's root (nullptr for an empty template).
  Node* Instantiate(Node* parent) const { return builder ? builder(parent) : nullptr; }

 private:
  Builder builder;
};

}  // namespace engine
