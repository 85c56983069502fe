#include "engine/ui/ui_factory.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

Node* CreateCanvas(std::string name, Node* parent) {
  Node* node = parent ? parent->AddChild(std::move(name)) : CreateNode(std::move(name));
  node->AddComponent<RectTransform>();
  node->AddComponent<Canvas>();
  return node;
}

Node* CreateRect(Node* parent, std::string name, Vec2 position, Vec2 size, Vec2 anchor, Vec2 pivot) {
  Node* node = parent->AddChild(std::move(name));
  node->AddComponent<RectTransform>()->Place(anchor, pivot, position, size);
  return node;
}

Node* CreateStretched(Node* parent, std::string name, Vec2 offsetMin, Vec2 offsetMax) {
  Node* node = parent->AddChild(std::move(name));
  node->AddComponent<RectTransform>()->Stretch(offsetMin, offsetMax);
  return node;
}

Image* CreateImage(Node* parent, std::string name, Color color, Vec2 position, Vec2 size) {
  Image* image = CreateRect(parent, std::move(name), position, size)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* CreateText(Node* parent, std::string name, std::string_view text, int fontSize, Vec2 position, Vec2 size,
                 TextAnchor alignment) {
  Text* label = CreateRect(parent, std::move(name), position, size)->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->alignment = alignment;
  return label;
}

Button* CreateButton(Node* parent, std::string name, Color color, Vec2 position, Vec2 size) {
  Image* image = CreateImage(parent, std::move(name), color, position, size);
  return image->GetNode()->AddComponent<Button>();
}

RectTransform* RectOf(Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

}  // namespace engine::ui
