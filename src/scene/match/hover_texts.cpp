#include "scene/match/hover_texts.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene {
namespace {

engine::NodeTemplate Notice(std::string text, engine::Color accent) {
  return engine::NodeTemplate([text = std::move(text), accent](engine::Node* parent) {
    engine::Node* pill = engine::ui::CreateRect(parent, "FloatingText", {0, 0}, {720, 128});
    auto* image = pill->AddComponent<engine::Image>();
    image->sprite = art::RoundedRect(128, 128, 60, {0.06f, 0.1f, 0.13f, 0.9f}, accent, 6);
    image->type = engine::Image::Type::Sliced;
    image->raycastTarget = false;
    theme::MakeFittedLabel(pill, "Text", text, theme::HeadingSize, {0, 4}, {660, 112}, theme::OnDark,
                           engine::TextAnchor::MiddleCenter);
    return pill;
  });
}

}  // namespace

std::vector<HoverItem> GameHoverItems() {
  return {{"player_turn", Notice("نوبت شماست!", theme::PlayerSide)},
          {"enemy_turn", Notice("نوبت حریف", theme::OpponentSide)},
          {"gold_earned", Notice("سکه گرفتید!", theme::Gold)},
          {"not_enough_gold", Notice("سکهٔ کافی ندارید", theme::Wrong)},
          {"report_sent", Notice("گزارش شما فرستاده شد", theme::Secondary)},
          {"no_gold", Notice("سکهٔ کافی ندارید", theme::Wrong)},
          {"no_ruby", Notice("یاقوت کافی ندارید", theme::Ruby)},
          {"ok_buy", Notice("خرید انجام شد", theme::Right)}};
}

HoverTextSpawner* EnsureHoverTexts() {
  if (HoverTextSpawner* existing = HoverTextSpawner::Instance()) return existing;
  engine::Node* canvas = engine::ui::CreateCanvas("HoverTexts");
  canvas->SetActive(false);
  engine::Node* spawn = engine::ui::CreateRect(canvas, "SpawnPoint", {0, 260}, {10, 10});
  spawn->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  auto* spawner = canvas->AddComponent<HoverTextSpawner>();
  spawner->spawnPoint = spawn;
  spawner->hoverItems = GameHoverItems();
  canvas->SetActive(true);
  return spawner;
}

}  // namespace Tarkamon::scene
