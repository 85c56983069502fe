/*
 * Builds the sticker pop-up with its two grids of empty slots, and puts the button that opens it
 * on the interface layer. The panel component receives the grids and buttons, while the spawner
 * receives the two nodes its stickers go under.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/panels/game_emoji_panel.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/panel_builders.hpp"
#include "screens/match/panels/sticker_spawner.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene::builders {
namespace {

namespace ui = engine::ui;
using engine::Node;

// Both counts fill exactly two rows. A seventh picture slot would land at y = 110 - 440 = -330,
// outside the 440-high grid.
constexpr int kPictureSlots = 6;
constexpr int kTextSlots = 8;

}  // namespace

Game_EmojiPanel* BuildEmojiPanel(Node* parent, Node* hud, StickerSpawner* spawner) {
  theme::Popup popup = theme::MakePopup(parent, "Game_EmojiPanel", "استیکرها", {980, 1000});
  auto* panel = popup.root->AddComponent<Game_EmojiPanel>();
  panel->IsPopUp = true;
  ui::RectOf(popup.card)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {980, 1000});
  // Drops the listeners the pop-up came with, so that only those added from here on answer the
  // close button.
  popup.close->onClick.RemoveAllListeners();
  panel->closeStickerPanelButton = popup.close;

  // Picture slots: a round frame whose first child carries the icon.
  Node* pictures = ui::CreateRect(popup.card, "stickerPanel", {0, 170}, {900, 440});
  for (int k = 0; k < kPictureSlots; ++k) {
    // Three to a row, filled from the right: slot 0 is at (300, 110), slot 2 at (-300, 110) and
    // slot 3 starts the second row at (300, -110).
    const float x = 300.f - 300.f * (k % 3), y = 110.f - 220.f * (k / 3);
    engine::Button* slot =
        ui::CreateButton(pictures, "PictureSlot" + std::to_string(k + 1), {1, 1, 1, 1}, {x, y}, {200, 200});
    slot->GetComponent<engine::Image>()->sprite = art::Circle(200, theme::SurfaceSunken);
    Node* frame = ui::CreateRect(slot->GetNode(), "Frame", {0, 0}, {170, 170});
    engine::Image* icon = ui::CreateImage(frame, "Icon", {1, 1, 1, 1}, {0, 0}, {160, 160});
    icon->preserveAspect = true;
    // Lets the tap through to the slot's button.
    icon->raycastTarget = false;
  }
  panel->stickerPanel = pictures;

  // Text slots: the button's own image is the sticker.
  Node* texts = ui::CreateRect(popup.card, "textStickerPanel", {0, -300}, {920, 300});
  for (int k = 0; k < kTextSlots; ++k) {
    // Four to a row, also from the right: slot 5 gives x = 345 - 230 = 115 and y = 70 - 140 = -70.
    const float x = 345.f - 230.f * (k % 4), y = 70.f - 140.f * (k / 4);
    engine::Button* slot =
        ui::CreateButton(texts, "TextSlot" + std::to_string(k + 1), {1, 1, 1, 1}, {x, y}, {216, 120});
    slot->GetComponent<engine::Image>()->preserveAspect = true;
  }
  panel->textStickerPanel = texts;

  // On the interface layer: the sticker button and the two sides where stickers float.
  panel->showStickerPanelButton =
      theme::MakeIconButton(hud, "showStickerPanelButton", match_art::Smile(), {-430, -830}, 132, theme::Secondary);
  // Without a spawner the panel is still complete; only the floating places are left out.
  if (spawner) {
    spawner->playerParent = ui::CreateRect(hud, "PlayerStickers", {300, -520}, {10, 10});
    spawner->enemyParent = ui::CreateRect(hud, "EnemyStickers", {-300, 460}, {10, 10});
  }
  return panel;
}

}  // namespace Tarkamon::scene::builders
