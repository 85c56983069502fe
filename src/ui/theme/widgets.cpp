#include "ui/theme/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_factory.hpp"
#include "ui/art/art.hpp"
#include "ui/motion/button_scaler.hpp"
#include "ui/theme/fit_text.hpp"

namespace Tarkamon::theme {
namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Node;
using engine::Vec2;

// Source size of the sliced rounded sprites: big enough for the largest radius, small enough to rasterise once.
constexpr int kSliceSource = 128;
constexpr float kShadowOffset = 10;
constexpr float kPopupStartScale = 0.85f;

Color FillOf(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Primary:
      return Primary;
    case ButtonKind::Secondary:
      return Secondary;
    case ButtonKind::Quiet:
      return Surface;
  }
  return Primary;
}

engine::Image* Rounded(Node* node, int radius, Color fill, Color stroke = {0, 0, 0, 0}, float strokeWidth = 0) {
  auto* image = node->AddComponent<engine::Image>();
  image->sprite = art::RoundedRect(kSliceSource, kSliceSource, radius, fill, stroke, strokeWidth);
  image->type = engine::Image::Type::Sliced;
  return image;
}

}  // namespace

// --- Buttons

engine::Button* MakeButton(Node* parent, std::string name, std::string_view label, ButtonKind kind, Vec2 position,
                           Vec2 size) {
  Node* node = ui::CreateRect(parent, std::move(name), position, size);
  const bool quiet = kind == ButtonKind::Quiet;
  Rounded(node, ButtonRadius, FillOf(kind), quiet ? Secondary : Color{0, 0, 0, 0.18f}, quiet ? 4.f : 3.f);
  auto* button = node->AddComponent<engine::Button>();
  node->AddComponent<ButtonScaler>();
  MakeFittedLabel(node, "Label", label, ButtonSize, {0, 2}, {size.x - 2 * ButtonRadius, size.y - 16},
                  quiet ? Secondary : OnAction, engine::TextAnchor::MiddleCenter);
  return button;
}

engine::Button* MakeIconButton(Node* parent, std::string name, engine::SpritePtr icon, Vec2 position, float size,
                               Color fill, std::string_view glyph) {
  Node* node = ui::CreateRect(parent, std::move(name), position, {size, size});
  auto* back = node->AddComponent<engine::Image>();
  back->sprite = art::Circle(kSliceSource, fill, {0, 0, 0, 0.18f}, 3);
  auto* button = node->AddComponent<engine::Button>();
  node->AddComponent<ButtonScaler>();
  if (icon) {
    engine::Image* picture = ui::CreateImage(node, "Icon", {1, 1, 1, 1}, {}, {size * 0.62f, size * 0.62f});
    picture->sprite = std::move(icon);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
  } else if (!glyph.empty()) {
    MakeLabel(node, "Label", glyph, static_cast<int>(size * 0.5f), {0, 2}, {size, size}, OnAction,
              engine::TextAnchor::MiddleCenter);
  }
  return button;
}

engine::Text* ButtonLabel(engine::Button* button) {
  if (!button) return nullptr;
  Node* label = button->GetNode()->Find("Label");
  return label ? label->GetComponent<engine::Text>() : nullptr;
}

void SetButtonEnabled(engine::Button* button, bool enabled) {
  if (!button) return;
  button->interactable = enabled;
  if (auto* image = button->GetComponent<engine::Image>()) image->tint = enabled ? Color{1, 1, 1, 1} : Disabled;
}

// --- Cards, pictures and labels

engine::Image* MakePicture(Node* parent, std::string name, engine::SpritePtr sprite, Vec2 position, Vec2 size,
                           bool keepAspect) {
  engine::Image* image = ui::CreateImage(parent, std::move(name), {1, 1, 1, 1}, position, size);
  image->sprite = std::move(sprite);
  image->preserveAspect = keepAspect;
  image->raycastTarget = false;
  return image;
}

engine::Image* MakeCard(Node* parent, std::string name, Vec2 position, Vec2 size, Color fill) {
  Node* node = ui::CreateRect(parent, std::move(name), position, size);
  Node* shadow = ui::CreateStretched(node, "Shadow", {0, -kShadowOffset}, {0, -kShadowOffset});
  Rounded(shadow, CardRadius, Shadow)->raycastTarget = false;
  Node* face = ui::CreateStretched(node, "Face");
  Rounded(face, CardRadius, fill)->raycastTarget = false;
  // The card itself is an invisible pointer target so taps on it do not fall through to what lies behind.
  auto* catcher = node->AddComponent<engine::Image>();
  catcher->color = {0, 0, 0, 0};
  return face->GetComponent<engine::Image>();
}

engine::Text* MakeLabel(Node* parent, std::string name, std::string_view text, int size, Vec2 position, Vec2 box,
                        Color color, engine::TextAnchor alignment) {
  engine::Text* label =
      ui::CreateText(parent, std::move(name), text, std::max(size, MinimumTextSize), position, box, alignment);
  label->color = color;
  label->raycastTarget = false;
  return label;
}

engine::Text* MakeFittedLabel(Node* parent, std::string name, std::string_view text, int size, Vec2 position, Vec2 box,
                              Color color, engine::TextAnchor alignment) {
  engine::Text* label = MakeLabel(parent, std::move(name), text, size, position, box, color, alignment);
  auto* fit = label->GetNode()->AddComponent<FitText>();
  fit->minimumSize = MinimumTextSize;
  fit->SetText(text);
  return label;
}

void SetLabel(engine::Text* label, std::string_view text) {
  if (!label) return;
  if (auto* fit = label->GetNode()->GetComponent<FitText>())
    fit->SetText(text);
  else
    label->SetText(text);
}

// --- Counters, fields, bars

PillCounter MakePillCounter(Node* parent, std::string name, Color iconColor, engine::SpritePtr icon,
                            std::string_view value, Vec2 position, Vec2 size) {
  PillCounter pill;
  pill.root = ui::CreateRect(parent, std::move(name), position, size);
  Rounded(pill.root, static_cast<int>(std::min(size.y / 2, 60.f)), {0, 0, 0, 0.35f})->raycastTarget = false;
  const float iconSize = size.y + 16;
  pill.icon = ui::CreateImage(pill.root, "Icon", iconColor, {size.x / 2 - iconSize / 2 + 8, 0}, {iconSize, iconSize});
  pill.icon->raycastTarget = false;
  if (icon) {
    pill.icon->sprite = std::move(icon);
    pill.icon->color = {1, 1, 1, 1};
    pill.icon->preserveAspect = true;
  } else {
    pill.icon->sprite = art::Circle(kSliceSource, iconColor, OnDark, 6);
  }
  pill.value = MakeFittedLabel(pill.root, "Value", value, BodySize, {-iconSize / 2 + 4, 2},
                               {size.x - iconSize - 24, size.y - 8}, OnDark, engine::TextAnchor::MiddleCenter);
  return pill;
}

engine::InputField* MakeInputField(Node* parent, std::string name, std::string_view placeholder, Vec2 position,
                                   Vec2 size) {
  Node* node = ui::CreateRect(parent, std::move(name), position, size);
  Rounded(node, ButtonRadius, SurfaceSunken, Secondary, 4);
  auto* field = node->AddComponent<engine::InputField>();
  const Vec2 box{size.x - 2 * ButtonRadius, size.y - 16};
  field->textComponent = MakeLabel(node, "Text", "", BodySize, {}, box, Ink, engine::TextAnchor::MiddleCenter);
  field->placeholder =
      MakeLabel(node, "Placeholder", placeholder, BodySize, {}, box, InkMuted, engine::TextAnchor::MiddleCenter);
  return field;
}

void ProgressBar::SetProgress(float value) {
  if (fill) fill->fillAmount = std::clamp(std::isfinite(value) ? value : 0.f, 0.f, 1.f);
}

float ProgressBar::Progress() const { return fill ? fill->fillAmount : 0; }

ProgressBar* MakeProgressBar(Node* parent, std::string name, Vec2 position, Vec2 size, Color fillColor,
                             bool rightToLeft) {
  Node* node = ui::CreateRect(parent, std::move(name), position, size);
  const int radius = static_cast<int>(std::min(size.y / 2, 40.f));
  Rounded(node, radius, BackgroundDeep, OnDark, 4)->raycastTarget = false;
  Node* fillNode = ui::CreateStretched(node, "Fill", {8, 8}, {-8, -8});
  auto* fill = fillNode->AddComponent<engine::Image>();
  fill->color = fillColor;
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->fillOrigin = rightToLeft ? 1 : 0;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  auto* bar = node->AddComponent<ProgressBar>();
  bar->fill = fill;
  return bar;
}

// --- Tabs and rows

TabBar MakeTabBar(Node* parent, std::string name, const std::vector<std::string>& labels, Vec2 position, Vec2 size) {
  TabBar bar;
  bar.root = ui::CreateRect(parent, std::move(name), position, size);
  if (labels.empty()) return bar;
  const float width = size.x / static_cast<float>(labels.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    // Reading order: the first tab on the right.
    const float x = size.x / 2 - width * (static_cast<float>(i) + 0.5f);
    bar.tabs.push_back(
        MakeButton(bar.root, "Tab" + std::to_string(i), labels[i], ButtonKind::Quiet, {x, 0}, {width - Grid, size.y}));
  }
  SelectTab(bar, 0);
  return bar;
}

void SelectTab(TabBar& bar, size_t index) {
  for (size_t i = 0; i < bar.tabs.size(); ++i) {
    const bool selected = i == index;
    if (auto* image = bar.tabs[i]->GetComponent<engine::Image>())
      image->sprite =
          art::RoundedRect(kSliceSource, kSliceSource, ButtonRadius, selected ? Secondary : Surface, Secondary, 4);
    if (auto* label = ButtonLabel(bar.tabs[i])) label->color = selected ? OnAction : Secondary;
  }
}

engine::Image* MakeListRow(Node* parent, std::string name, Vec2 position, Vec2 size, bool highlighted) {
  Node* node = ui::CreateRect(parent, std::move(name), position, size);
  return Rounded(node, ButtonRadius, highlighted ? Color{1.0f, 0.93f, 0.74f, 1} : Surface,
                 highlighted ? Gold : Color{0, 0, 0, 0.08f}, highlighted ? 6.f : 2.f);
}

// --- Pop-ups

Popup MakePopup(Node* parent, std::string name, std::string_view title, Vec2 size) {
  Popup popup;
  popup.root = ui::CreateStretched(parent, std::move(name));
  auto* scrim = popup.root->AddComponent<engine::Image>();
  scrim->color = Scrim;
  popup.root->AddComponent<engine::CanvasGroup>();
  engine::Image* face = MakeCard(popup.root, "Card", {}, size);
  popup.card = face->GetNode()->Parent();
  popup.title = MakeFittedLabel(popup.card, "Title", title, HeadingSize, {0, size.y / 2 - 90},
                                {size.x - 2 * MinimumTouch - 64, 110}, Ink, engine::TextAnchor::MiddleCenter);
  popup.close = MakeIconButton(popup.card, "CloseButton", nullptr, {size.x / 2 - 40, size.y / 2 - 40}, MinimumTouch,
                               Primary, "\u00D7");
  popup.close->onClick.AddListener([root = popup.root] { ClosePopup(root); });
  popup.root->SetActive(false);
  return popup;
}

void OpenPopup(Node* root) {
  if (!root) return;
  root->SetActive(true);
  engine::tween::Kill(root);
  Node* card = root->Find("Card");
  auto* group = root->GetComponent<engine::CanvasGroup>();
  if (group) {
    group->alpha = 0;
    engine::tween::Fade(group, 1, PopupOpen);
  }
  if (card) {
    card->transform.localScale = {kPopupStartScale, kPopupStartScale, 1};
    engine::tween::Scale(card, 1.f, PopupOpen).SetEase(engine::tween::Ease::OutBack);
  }
}

void ClosePopup(Node* root) {
  if (!root || !root->ActiveSelf()) return;
  auto* group = root->GetComponent<engine::CanvasGroup>();
  if (!group) {
    root->SetActive(false);
    return;
  }
  engine::tween::Fade(group, 0, PopupClose).OnComplete([root] { root->SetActive(false); });
}

// --- Background

engine::SpritePtr HexPattern() {
  // A field of hexagon outlines, slightly lighter than the background; rasterised once and shared.
  std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='540' height='960' viewBox='0 0 540 960'>"
      "<rect width='540' height='960' fill='" +
      art::Hex(Background) +
      "'/>"
      "<g fill='none' stroke='#ffffff' stroke-opacity='0.05' stroke-width='2'>";
  const float r = 36, w = r * std::sqrt(3.f);
  for (int row = 0; row * r * 1.5f < 960 + r; ++row) {
    for (int col = -1; col * w < 540 + w; ++col) {
      const float cx = static_cast<float>(col) * w + (row % 2 ? w / 2 : 0), cy = static_cast<float>(row) * r * 1.5f;
      svg += "<polygon points='";
      for (int k = 0; k < 6; ++k) {
        const float a = 3.14159265f / 180.f * (60.f * static_cast<float>(k) - 90.f);
        svg += std::to_string(cx + r * 0.92f * std::cos(a)) + "," + std::to_string(cy + r * 0.92f * std::sin(a)) + " ";
      }
      svg += "'/>";
    }
  }
  svg += "</g></svg>";
  return art::FromSvg(svg, "theme-hex-pattern", 2);
}

engine::Image* MakeBackground(Node* parent) {
  Node* node = ui::CreateStretched(parent, "Background");
  auto* image = node->AddComponent<engine::Image>();
  image->sprite = HexPattern();
  image->raycastTarget = false;
  return image;
}

}  // namespace Tarkamon::theme
