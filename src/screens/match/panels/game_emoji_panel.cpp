/*
 * Fills the sticker slots, sends the sticker the player taps and holds the sticker button back for
 * a cooldown. Initialize sets up the picture slots at once from loaded assets and starts a task
 * that loads the text stickers one by one. Both ways end in SetUpSlot, which ties a slot to
 * OnStickerClicked. The loading task and the cooldown task can outlive the objects they touch, so
 * they hold weak handles and check them after each wait.
 */
#include "screens/match/panels/game_emoji_panel.hpp"

#include <algorithm>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/panels/sticker_spawner.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

constexpr const char* kTextStickerPrefix = "text_sticker_";

// Reads the inventory afresh on each call, so MaySend judges a tap by the selection at that
// moment, not by the one the slots were built from. With no user or no "sticker" entry the list is
// empty.
std::vector<std::string> SelectedStickerIds() {
  std::vector<std::string> ids;
  const auto& user = TarkamonClient::User();
  if (!user) return ids;
  auto it = user->Inventory.find("sticker");
  if (it == user->Inventory.end()) return ids;
  for (const InventoryItem& item : it->second)
    if (item.Selected && item.Category == "sticker") ids.push_back(item.ProductID);
  return ids;
}

// The picture is on the first child of the slot's first child. If there is no Image there the
// result is null, and SetUpSlot leaves the icon alone.
engine::Image* PictureIcon(engine::Node* slot) {
  engine::Node* child = slot->GetChild(0);
  engine::Node* grandchild = child ? child->GetChild(0) : nullptr;
  return grandchild ? grandchild->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void Game_EmojiPanel::Initialize() {
  UiView::Initialize();
  if (closeStickerPanelButton)
    closeStickerPanelButton->onClick.AddListener([] {
      if (auto* controller = UiController::Instance()) controller->CloseView<Game_EmojiPanel>();
    });
  if (showStickerPanelButton) showStickerPanelButton->onClick.AddListener([this] { ShowStickerPanel(); });
  // Must come before the text stickers are started, since SlotIds promises the picture slots
  // first.
  SetUpPictureSlots();
  if (!textStickerPanel) return;
  // Only children with a Button are collected, and the sticker numbers follow this list: if the
  // first child had none, the second would get "text_sticker_1".
  std::vector<engine::Weak<engine::Button>> slots;
  for (size_t k = 0; k < textStickerPanel->ChildCount(); ++k)
    if (auto* button = textStickerPanel->GetChild(k)->GetComponent<engine::Button>()) slots.emplace_back(button);
  engine::Weak<Game_EmojiPanel> self(this);
  engine::Spawn(
      [self, slots]() -> engine::Task<void> {
        for (size_t k = 0; k < slots.size(); ++k) {
          const std::string id = kTextStickerPrefix + std::to_string(k + 1);
          std::shared_ptr<StickerSO> sticker = co_await GameData::Get<StickerSO>(id);
          // Both handles are read after the wait because the panel or the slot may have been
          // destroyed meanwhile. A lost panel ends the task, a lost slot is only skipped. The
          // number stays tied to the slot, so a missing "text_sticker_2" does not shift
          // "text_sticker_3".
          Game_EmojiPanel* panel = self.Get();
          engine::Button* slot = slots[k].Get();
          if (!panel) co_return;
          if (!slot) continue;
          if (!sticker) {
            engine::log::Warning("[Game_EmojiPanel] Text sticker '{}' is missing; its slot is hidden", id);
            slot->GetNode()->SetActive(false);
            continue;
          }
          panel->SetUpSlot(slot, slot->GetComponent<engine::Image>(), id, sticker);
        }
        // Set once every slot has been tried, even if some stickers were missing. Without a
        // textStickerPanel it stays false.
        if (Game_EmojiPanel* panel = self.Get()) panel->textSlotsLoaded = true;
      },
      "text stickers");
}

void Game_EmojiPanel::SetUpPictureSlots() {
  if (!stickerPanel) return;
  // Counts filled slots, not ids: if the second of three selected stickers is not loaded, the
  // third takes slot 1 and no gap is left.
  size_t used = 0;
  for (const std::string& id : SelectedStickerIds()) {
    if (used >= stickerPanel->ChildCount()) break;
    auto it = PlayerVisualCache::Stickers().find(id);
    if (it == PlayerVisualCache::Stickers().end() || !it->second) {
      engine::log::Warning("[Game_EmojiPanel] Selected sticker '{}' is not loaded; left out", id);
      continue;
    }
    engine::Node* slotNode = stickerPanel->GetChild(used);
    if (auto* slot = slotNode->GetComponent<engine::Button>()) SetUpSlot(slot, PictureIcon(slotNode), id, it->second);
    ++used;
  }
  // Goes from the back so that the indexes still to come stay valid. With 6 slots and 2 used it
  // destroys children 5, 4, 3 and 2.
  for (size_t k = stickerPanel->ChildCount(); k > used; --k) engine::Destroy(stickerPanel->GetChild(k - 1));
}

// sticker must not be null; both callers check it first. Old listeners are removed so that one tap
// sends one sticker, and each call adds an entry to slotIds.
void Game_EmojiPanel::SetUpSlot(engine::Button* slot, engine::Image* icon, const std::string& productId,
                                const std::shared_ptr<StickerSO>& sticker) {
  if (icon && sticker->Icon) icon->sprite = sticker->Icon;
  slot->onClick.RemoveAllListeners();
  TemplatePtr floating = sticker->StickerTemplate;
  slot->onClick.AddListener([this, productId, floating] { OnStickerClicked(productId, floating); });
  slotIds.push_back(productId);
}

void Game_EmojiPanel::ShowStickerPanel() {
  StickerSpawner* spawner = StickerSpawner::Instance();
  if (spawner && !spawner->CanSpawn()) return;
  if (auto* controller = UiController::Instance()) controller->OpenView<Game_EmojiPanel>();
}

bool Game_EmojiPanel::MaySend(const std::string& productId) const {
  // Searching back from position 0 can match only at the very start, so this is a test for the
  // prefix.
  if (productId.rfind(kTextStickerPrefix, 0) == 0) return true;
  const auto owned = SelectedStickerIds();
  return std::find(owned.begin(), owned.end(), productId) != owned.end();
}

void Game_EmojiPanel::OnStickerClicked(const std::string& productId, const TemplatePtr& sticker) {
  StickerSpawner* spawner = StickerSpawner::Instance();
  if (!spawner || !spawner->CanSpawn()) return;
  // The server takes stickers only in a running match; one tapped before the start or after the end is not shown.
  Game* game = Game::Instance();
  if (!game || !game->IsMatchRunning()) {
    engine::log::Info("[Game_EmojiPanel] Sticker '{}' outside a running match; not sent", productId);
    return;
  }
  if (!MaySend(productId)) {
    engine::log::Warning("[Game_EmojiPanel] Sticker '{}' is not one of the player's stickers; not sent", productId);
    return;
  }
  GameServerAction::SendSticker(productId);
  engine::analytics::PrimaryService::Instance().DesignEvent("Gameplay:PostSticker:" + productId);
  spawner->SpawnSent(productId, sticker);
  if (auto* controller = UiController::Instance()) controller->CloseView<Game_EmojiPanel>();
  engine::Button* button = showStickerPanelButton;
  if (!button) return;
  button->interactable = false;
  auto* image = button->GetComponent<engine::Image>();
  if (image) engine::tween::Fade(image, 0.5f, 0.2f);
  engine::Weak<engine::Button> weakButton(button);
  engine::Weak<engine::Image> weakImage(image);
  // The cooldown is read now, so the task needs only the number and not the spawner. It does not
  // hold the panel either, so closing the panel leaves the cooldown running.
  const double cooldown = spawner->GetCooldownDuration();
  engine::Spawn(
      [weakButton, weakImage, cooldown]() -> engine::Task<void> {
        co_await engine::WaitRealSeconds(cooldown);
        engine::Button* b = weakButton.Get();
        if (!b) co_return;
        if (engine::Image* i = weakImage.Get()) engine::tween::Fade(i, 1.f, 0.2f);
        b->interactable = true;
      },
      "sticker cooldown");
}

}  // namespace Tarkamon::scene
