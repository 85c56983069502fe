#include "engine/content/template.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"

namespace engine::content {
namespace {
TemplateComponentBuilder& Builder() {
  static TemplateComponentBuilder builder;
  return builder;
}

Node* Build(Node* parent, const TemplateNode& data) {
  Node* node = parent ? parent->AddChild(data.name) : CreateNode(data.name);
  node->transform.localPosition = data.position;
  node->transform.localScale = data.scale;
  node->transform.localRotationZ = data.rotation;
  if (auto& builder = Builder()) builder(*node, data);
  for (const auto& child : data.children) Build(node, child);
  return node;
}
}  // namespace

void SetTemplateComponentBuilder(TemplateComponentBuilder builder) { Builder() = std::move(builder); }

Node* Template::Instantiate(Node* parent) const { return Build(parent, root); }

}  // namespace engine::content
