// Small helpers for scene builders: interface nodes with their RectTransform placed in one call.
// Positions are anchored positions (from the anchor, y up); the default anchor and pivot are the centre.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/ui/text.hpp"

namespace engine {
class Node;
class Image;
class Button;
class RectTransform;
}  // namespace engine

namespace engine::ui {

// A root in the active scene (or under parent) with a Canvas.
Node* CreateCanvas(std::string name = "Canvas", Node* parent = nullptr);
Node* CreateRect(Node* parent, std::string name, Vec2 position = {}, Vec2 size = {100, 100}, Vec2 anchor = {0.5f, 0.5f},
                 Vec2 pivot = {0.5f, 0.5f});
// A node that fills its parent.
Node* CreateStretched(Node* parent, std::string name, Vec2 offsetMin = {}, Vec2 offsetMax = {});
Image* CreateImage(Node* parent, std::string name, Color color, Vec2 position = {}, Vec2 size = {100, 100});
Text* CreateText(Node* parent, std::string name, std::string_view text, int fontSize, Vec2 position = {},
                 Vec2 size = {400, 100}, TextAnchor alignment = TextAnchor::MiddleCenter);
// An image that is a button.
Button* CreateButton(Node* parent, std::string name, Color color, Vec2 position = {}, Vec2 size = {300, 120});
RectTransform* RectOf(Node* node);

}  // namespace engine::ui
