#include "ui/error_panel/error_panel.hpp"

#include <utility>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "ui/error_panel/link_loss_notice.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "ui/art/art.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

// "باشه": the label of the card's one button, whatever its action.
constexpr const char* kButtonLabel = "\u0628\u0627\u0634\u0647";

void SetScale(engine::Node* node, float s) { node->transform.localScale = {s, s, s}; }

}  // namespace

void ErrorPanel::OnAwake() {
  // The listeners are set up at creation rather than at the first frame, so a ShowError in the same frame keeps its.
  buttonListeners.clear();
  buttonListeners.push_back([this] { Close(); });
  shown = false;
  // A lost socket link is told to the player through this box.
  if (!GetNode()->GetComponent<LinkLossNotice>()) GetNode()->AddComponent<LinkLossNotice>();
}

void ErrorPanel::Start() { EnsureCard(); }

void ErrorPanel::EnsureCard() {
  if (cardReady) return;
  if (!panelCanvasGroup) BuildDefaultCard();
  cardReady = true;
  if (actionButton) actionButton->onClick.AddListener([this] { PressButton(); });
  if (panelCanvasGroup) {
    panelCanvasGroup->alpha = 0;
    SetScale(panelCanvasGroup->GetNode(), 0.5f);
    panelCanvasGroup->GetNode()->SetActive(false);
  }
}

void ErrorPanel::BuildDefaultCard() {
  engine::Node* canvas = engine::ui::CreateCanvas("ErrorCanvas", GetNode());
  engine::Node* card = engine::ui::CreateStretched(canvas, "Card");
  panelCanvasGroup = card->AddComponent<engine::CanvasGroup>();
  // Three screens wide and high: still covers everything while the card is scaled to half at its start.
  engine::Node* backdrop = engine::ui::CreateStretched(card, "Backdrop", {-1080, -1920}, {1080, 1920});
  backdrop->AddComponent<engine::Image>()->color = {0, 0, 0, 0.55f};
  engine::Image* panel = engine::ui::CreateImage(card, "Panel", {1, 1, 1, 1}, {0, 40}, {880, 620});
  panel->sprite = art::RoundedRect(160, 160, 48, {0.98f, 0.96f, 0.92f, 1}, {0.85f, 0.35f, 0.25f, 1}, 8);
  panel->type = engine::Image::Type::Sliced;
  errorText = engine::ui::CreateText(panel->GetNode(), "Message", "", 46, {0, 90}, {760, 330});
  errorText->color = {0.2f, 0.16f, 0.14f, 1};
  actionButton = engine::ui::CreateButton(panel->GetNode(), "Button", {1, 1, 1, 1}, {0, -190}, {420, 130});
  auto* buttonImage = actionButton->GetComponent<engine::Image>();
  buttonImage->sprite = art::RoundedRect(120, 120, 40, {0.85f, 0.35f, 0.25f, 1});
  buttonImage->type = engine::Image::Type::Sliced;
  engine::Text* label = engine::ui::CreateText(actionButton->GetNode(), "Label", kButtonLabel, 50, {0, 4}, {400, 120});
  label->color = {1, 1, 1, 1};
  label->raycastTarget = false;
}

void ErrorPanel::StopCardTweens() {
  fade.Kill();
  grow.Kill();
}

void ErrorPanel::ShowError(const std::string& text, std::function<void()> buttonAction) {
  EnsureCard();
  message = text;
  shown = true;
  engine::log::Info("[ErrorPanel] {}", text);
  if (errorText) errorText->SetText(text);
  if (panelCanvasGroup) {
    // A close still switching the card off must not hide this message.
    StopCardTweens();
    engine::Node* card = panelCanvasGroup->GetNode();
    card->SetActive(true);
    fade = engine::tween::Fade(panelCanvasGroup, 1.f, 0.3f);
    grow = engine::tween::Scale(card, 1.f, 0.2f)
               .SetEase([](float t) { return UiController::Jelly(t, 1); })
               .OnComplete([card] { SetScale(card, 1); });
  }
  if (buttonAction) {
    buttonListeners.clear();
    buttonListeners.push_back(std::move(buttonAction));
    buttonListeners.push_back([this] { Close(); });
  }
}

void ErrorPanel::Close() {
  shown = false;
  if (!panelCanvasGroup) return;
  StopCardTweens();
  engine::CanvasGroup* group = panelCanvasGroup;
  engine::Node* card = group->GetNode();
  fade = engine::tween::Fade(group, 0.f, 0.3f).OnComplete([card] { card->SetActive(false); });
  group->alpha = 0;
  SetScale(card, 0.5f);
}

void ErrorPanel::PressButton() {
  // A listener may replace the list (an action that shows another error): run the list as it was at the tap.
  auto listeners = buttonListeners;
  for (auto& listener : listeners) listener();
}

float ErrorPanel::Opacity() const { return panelCanvasGroup ? panelCanvasGroup->alpha : 0.f; }

float ErrorPanel::Scale() const {
  return panelCanvasGroup ? panelCanvasGroup->GetNode()->transform.localScale.x : 0.5f;
}

bool ErrorPanel::CardObjectActive() const { return panelCanvasGroup && panelCanvasGroup->GetNode()->ActiveSelf(); }

}  // namespace Tarkamon
