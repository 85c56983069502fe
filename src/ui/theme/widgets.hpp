// The shared building blocks of every screen, in the look of the theme: buttons (primary, secondary, quiet, icon),
// cards, labels that fit their box, pill counters, input fields, progress bars, tab bars, list rows, pop-up frames
// and the scene background. Positions are anchored positions from the centre of the parent unless an anchor is
// given (interface space, y up), sizes in reference units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/text.hpp"
#include "ui/theme/theme.hpp"

namespace engine {
class Node;
class Scene;
class Image;
class Button;
class InputField;
class CanvasGroup;
}  // namespace engine

namespace Tarkamon::theme {

enum class ButtonKind { Primary, Secondary, Quiet };

// A rounded button with a centred label that fits its box and the press squash. Its label node is "Label".
engine::Button* MakeButton(engine::Node* parent, std::string name, std::string_view label,
                           ButtonKind kind = ButtonKind::Primary, engine::Vec2 position = {},
                           engine::Vec2 size = ButtonSizeDefault);
// A round button showing a picture (or, with no picture, a short text such as "×").
engine::Button* MakeIconButton(engine::Node* parent, std::string name, engine::SpritePtr icon,
                               engine::Vec2 position = {}, float size = MinimumTouch, engine::Color fill = Secondary,
                               std::string_view glyph = {});
// The label of a button made above.
engine::Text* ButtonLabel(engine::Button* button);
// Greys a button out and stops it responding, or brings it back.
void SetButtonEnabled(engine::Button* button, bool enabled);

// A picture that is not a pointer target, keeping its sprite's proportions unless asked not to.
engine::Image* MakePicture(engine::Node* parent, std::string name, engine::SpritePtr sprite, engine::Vec2 position,
                           engine::Vec2 size, bool keepAspect = true);

// A paper card with rounded corners and a soft shadow.
engine::Image* MakeCard(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                        engine::Color fill = Surface);
// A label that is not a pointer target. Persian text reads right to left, so the default alignment is right.
engine::Text* MakeLabel(engine::Node* parent, std::string name, std::string_view text, int size, engine::Vec2 position,
                        engine::Vec2 box, engine::Color color = Ink,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleRight);
// A one-line label that shrinks, then cuts with an ellipsis, to stay in its box (see FitText).
engine::Text* MakeFittedLabel(engine::Node* parent, std::string name, std::string_view text, int size,
                              engine::Vec2 position, engine::Vec2 box, engine::Color color = Ink,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleRight);
// Sets a label's text through its FitText when it has one.
void SetLabel(engine::Text* label, std::string_view text);

struct PillCounter {
  engine::Node* root = nullptr;
  engine::Image* icon = nullptr;
  engine::Text* value = nullptr;
};
// A dark pill with a coloured round icon on its right and a value (Persian digits are the caller's).
PillCounter MakePillCounter(engine::Node* parent, std::string name, engine::Color iconColor, engine::SpritePtr icon,
                            std::string_view value, engine::Vec2 position, engine::Vec2 size = {300, 96});

// A one-line field on a sunken rounded box, with a placeholder; the text node is "Text", the placeholder
// "Placeholder".
engine::InputField* MakeInputField(engine::Node* parent, std::string name, std::string_view placeholder,
                                   engine::Vec2 position, engine::Vec2 size = {800, 136});

// A bar that fills from right to left (reading order) or left to right.
class ProgressBar : public engine::Component {
 public:
  engine::Image* fill = nullptr;
  void SetProgress(float value);
  float Progress() const;
};
ProgressBar* MakeProgressBar(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                             engine::Color fillColor = Gold, bool rightToLeft = true);

// A row of tabs starting on the right; the selected tab is filled, the others quiet.
struct TabBar {
  engine::Node* root = nullptr;
  std::vector<engine::Button*> tabs;  // tabs[0] is the rightmost
};
TabBar MakeTabBar(engine::Node* parent, std::string name, const std::vector<std::string>& labels, engine::Vec2 position,
                  engine::Vec2 size);
void SelectTab(TabBar& bar, size_t index);

// A card-like row for lists (leaderboard, settings), right-aligned content is the caller's.
engine::Image* MakeListRow(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                           bool highlighted = false);

// A pop-up: a scrim over the whole parent that takes the pointer, a card in the middle, its title at the top and
// a close button at the top right. Closed (inactive) until OpenPopup.
struct Popup {
  engine::Node* root = nullptr;  // the scrim, stretched over the parent
  engine::Node* card = nullptr;  // the card: the caller's content goes here
  engine::Text* title = nullptr;
  engine::Button* close = nullptr;
};
Popup MakePopup(engine::Node* parent, std::string name, std::string_view title, engine::Vec2 size);
// Shows a pop-up with the scale-and-fade; the close runs faster and deactivates it at the end.
void OpenPopup(engine::Node* root);
void ClosePopup(engine::Node* root);

// The background of every scene: the theme colour with a faint hex pattern, stretched over parent.
engine::Image* MakeBackground(engine::Node* parent);
// The faint hex pattern alone, for backgrounds of other shapes.
engine::SpritePtr HexPattern();

}  // namespace Tarkamon::theme
