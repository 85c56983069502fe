/*
 * Runs the sticker tab as a small state machine over tiles that move between parents. A tile under
 * upContent is equipped and one under downContent is merely owned; a lifted tile sits under the
 * pop-over or the waiting position until it is used, swapped or returned. InitAsync rebuilds
 * everything from the session inventory, and generation lets a newer build retire an older one.
 * isProcessing blocks taps during builds and swaps, while isUsingSticker means a sticker waits for
 * the equipped one it will replace. LateUpdate keeps both grids in order except while a tile's old
 * place or flight must be left alone.
 */
#include "screens/menu/inventory/inventory_sticker.hpp"

#include <algorithm>
#include <memory>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "ui/motion/ui_animator.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

// Moves node under parent (at index), keeping where it is on screen.
void Reparent(engine::Node* node, engine::Node* parent, int index = -1) {
  // The position is read before the parent changes, since the same local position would mean
  // another place under the new parent.
  const engine::Vec3 world = node->WorldPosition();
  node->SetParent(parent, index);
  node->SetWorldPosition(world);
}

// Sends the choice to the server in the background. An empty givenUp means nothing is replaced and
// is sent as no value rather than as an empty ID.
void SendSelect(const std::string& id, const std::string& givenUp) {
  std::optional<std::string> deselected = givenUp.empty() ? std::nullopt : std::optional<std::string>(givenUp);
  // Not awaited: a failure is logged by the detached task and the screen keeps the new arrangement.
  [](std::string selected, std::optional<std::string> off) -> engine::Task<void> {
    // The strings are parameters, not captures: a coroutine keeps its parameters in its own frame,
    // so they outlive this call.
    co_await InventoryAPI::SelectInventoryItem(std::move(selected), "sticker", std::move(off));
  }(id, deselected)
                                                                  .Detach("sticker selection");
}

// Brings the cached stickers in line with a choice. The one given up is dropped before the wait,
// so it goes even when the new one has no description to load.
engine::Task<void> CacheSticker(std::string id, std::string givenUp) {
  if (!givenUp.empty()) PlayerVisualCache::Stickers().erase(givenUp);
  if (auto sticker = co_await GameData::Get<StickerSO>(id)) PlayerVisualCache::Stickers()[id] = sticker;
}

}  // namespace

namespace {
// The animated display (its base 100) at 1.5 fills the tile's card as the still icons of the other tabs do.
constexpr float kDisplayScale = 1.5f;
}  // namespace

void Menu_InventorySticker::Start() {
  if (useButton) useButton->onClick.AddListener([this] { OnUseSticker(); });
  if (backgroundCloseButton) backgroundCloseButton->onClick.AddListener([this] { ReturnItem(); });
}

// The parent node is the only record of being equipped, so moving a tile to or from upContent
// changes the answer at once.
bool Menu_InventorySticker::IsEquipped(const menu::InventoryItem* tile) const {
  return tile && upContent && tile->GetNode()->Parent() == upContent;
}

// Lists the equipped tiles in row order. Empty slots have no InventoryItem and drop out, as do
// tiles already due for destruction.
std::vector<menu::InventoryItem*> Menu_InventorySticker::Equipped() const {
  std::vector<menu::InventoryItem*> out;
  if (!upContent) return out;
  for (const auto& child : upContent->Children())
    if (!child->DestroyRequested())
      if (auto* item = child->GetComponent<menu::InventoryItem>()) out.push_back(item);
  return out;
}

// Clears both grids at once, then loads icons and builds tiles in a routine. Taps are ignored from
// here until that routine ends, or until an early return clears isProcessing.
void Menu_InventorySticker::InitAsync() {
  isProcessing = true;
  // The routine compares this number with generation after waiting for the icons; a mismatch means
  // a later call has taken over, and the older build stops without touching the newer tiles.
  const unsigned build = ++generation;
  for (engine::Node* parent : {upContent, downContent})
    for (const auto& child : parent->Children()) {
      // Destruction comes only at the end of the frame, so the old tiles are hidden right away.
      child->SetActive(false);
      engine::Engine::Current().Destroy(child.get());
    }
  // These lists and currentItem point at nodes that are about to go, so they are emptied before
  // anything can use them.
  stickers.clear();
  stickersAnimator.clear();
  emptyStickers.clear();
  currentItem = nullptr;
  isUsingSticker = false;
  HidePopOver();
  const auto& user = TarkamonClient::User();
  const std::vector<Tarkamon::InventoryItem>* records = nullptr;
  if (user)
    if (auto it = user->Inventory.find("sticker"); it != user->Inventory.end()) records = &it->second;
  if (!records) {
    if (itemCount) theme::SetLabel(itemCount, menu::PlainDigits(0));
    isProcessing = false;
    return;
  }
  if (itemCount) theme::SetLabel(itemCount, menu::PlainDigits(static_cast<long long>(records->size())));
  // The records are copied into the routine, because the session inventory may be fetched again
  // while the icons load.
  auto build_ = [this, build, list = *records]() -> engine::Task<void> {
    std::vector<engine::Task<menu::ItemIcon>> loads;
    for (const auto& record : list) loads.push_back(menu::LoadItemIcon("sticker", record.ProductID));
    // Results come back in the order of the tasks, so icons[i] belongs to list[i].
    std::vector<menu::ItemIcon> icons = co_await engine::WhenAll(std::move(loads));
    if (build != generation) co_return;
    int equipped = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      // An item without a description gets no tile, though the count above the grid still includes
      // it.
      if (!icons[i].found) continue;
      const auto& record = list[i];
      engine::Node* parent = record.Selected ? upContent : downContent;
      if (record.Selected) ++equipped;
      menu::InventoryItem* tile = menu::MakeInventoryTile(parent, {kTile, kTile}, false);
      tile->GetNode()->SetName("InventoryItem_" + record.ProductID);
      stickers.push_back(tile);
      if (auto* animator = tile->GetNode()->GetComponentInChildren<UIAnimator>(true))
        stickersAnimator.push_back(animator);
      // The sticker's animated display takes the place of its still icon; a tap plays it.
      if (auto sticker = co_await GameData::Get<StickerSO>(record.ProductID); sticker && sticker->ShopTemplate) {
        if (build != generation) co_return;
        if (engine::Node* card = tile->GetNode()->Find("Content/Card")) {
          engine::Node* display = sticker->ShopTemplate->Instantiate(card);
          display->transform.localPosition = {};
          display->transform.localScale = {kDisplayScale, kDisplayScale, 1};
          // Under the badges: right after the icon it replaces.
          if (tile->itemImage) display->SetSiblingIndex(tile->itemImage->GetNode()->SiblingIndex() + 1);
          // The template's own group is reused if it has one; the display then fades in from
          // nothing over 0.3 s.
          auto* group = display->GetComponent<engine::CanvasGroup>();
          if (!group) group = display->AddComponent<engine::CanvasGroup>();
          group->alpha = 0;
          engine::tween::Fade(group, 1.f, 0.3f);
          if (tile->itemImage) tile->itemImage->SetEnabled(false);
        }
      }
      // The tap handler holds the tile weakly, so a tap arriving after the tile is gone does
      // nothing.
      engine::Weak<menu::InventoryItem> weak(tile);
      tile->Initialize(record.ProductID, record.Selected, "sticker", record.Rarity, icons[i].sprite, [this, weak] {
        if (menu::InventoryItem* t = weak.Get()) OnItemClicked(t);
      });
    }
    // Fills the row up to kSlots: with three stickers equipped, i runs from 3 to 7 and adds five
    // empty slots. With eight or more equipped, none is added.
    for (int i = equipped; i < kSlots; ++i) {
      engine::Node* slot = menu::MakeEmptySlot(upContent, {kTile, kTile});
      emptyStickers.push_back(slot);
    }
    upGridPanel = downGridPanel = true;
    isProcessing = false;
  };
  // The loader is preferred because it can be active while this tab is closed; the tab itself is
  // the fallback.
  engine::Component* owner = loader && loader->IsActiveAndEnabled() ? loader : this;
  if (!owner->IsActiveAndEnabled()) {
    engine::log::Warning("[Inventory] the sticker tab cannot load while its page is hidden");
    // No routine will run to clear the flag, so it is cleared here; otherwise taps would stay
    // blocked.
    isProcessing = false;
    return;
  }
  engine::StartRoutine(owner, build_);
}

void Menu_InventorySticker::HidePopOver() {
  if (usePanel) usePanel->SetActive(false);
}

void Menu_InventorySticker::FadeOwned(float alpha) {
  if (!downCanvasGroup) return;
  // A fade still running would pull the alpha toward its own target, so it is stopped first.
  engine::tween::Kill(downCanvasGroup);
  engine::tween::Fade(downCanvasGroup, alpha, 0.2f);
}

// Handles a tap by state. While a sticker waits, only an equipped tile counts and starts a swap;
// otherwise only an owned tile counts and is lifted into the pop-over.
void Menu_InventorySticker::OnItemClicked(menu::InventoryItem* tile) {
  if (isProcessing || !tile) return;
  if (isUsingSticker) {
    if (IsEquipped(tile) && tile != currentItem) SwapStickers(currentItem, tile);
    return;
  }
  if (IsEquipped(tile)) return;
  // Another tile may still be lifted. It goes back first, because currentItem and currentItemStart
  // hold only one.
  if (usePanel && usePanel->ActiveSelf()) ReturnItem();
  menu::SendDesignEvent("Navigation:AssetsPanel:StickersTab:PreviewItem:" + tile->ProductID);
  // The place in the grid is noted while the tile is still in it; a return or a swap needs it
  // later.
  tile->SetIndex(tile->GetNode()->SiblingIndex());
  // With the layout on, the other tiles would close the gap left by the lifted one. This comes
  // after ReturnItem, which turns the layout on again.
  downGridPanel = false;
  if (usePanel) {
    usePanel->SetWorldPosition(tile->GetNode()->WorldPosition());
    usePanel->SetActive(true);
  }
  currentItem = tile;
  currentItemStart = tile->GetNode()->WorldPosition();
  if (useImagePanel) Reparent(tile->GetNode(), useImagePanel);
}

// Equips the lifted sticker if a slot is free. With the row full nothing is sent yet: the tile
// moves to the waiting position, the owned grid fades out, and the choice completes in
// SwapStickers.
void Menu_InventorySticker::OnUseSticker() {
  menu::InventoryItem* tile = currentItem;
  if (!tile) return;
  // Slots already marked for destruction must not count as free places.
  emptyStickers.erase(std::remove_if(emptyStickers.begin(), emptyStickers.end(),
                                     [](engine::Node* n) { return !n || n->DestroyRequested(); }),
                      emptyStickers.end());
  if (emptyStickers.empty()) {
    FadeOwned(0);
    downGridPanel = false;
    HidePopOver();
    if (useWaitPosition) {
      tile->GetNode()->SetParent(useWaitPosition);
      tile->GetNode()->transform.localPosition = {};
    }
    isUsingSticker = true;
    return;
  }
  SendSelect(tile->ProductID, "");
  menu::SendDesignEvent("Navigation:AssetsPanel:StickersTab:SelectItem:" + tile->ProductID);
  engine::Node* slot = emptyStickers.front();
  emptyStickers.erase(emptyStickers.begin());
  slot->SetActive(false);
  engine::Engine::Current().Destroy(slot);
  tile->SetSelected(true);
  // After the equipped stickers, before the empty slots that are left.
  const int index = static_cast<int>(Equipped().size());
  // The index was counted before the tile joined the row: with three equipped it is 3, the fourth
  // place.
  tile->GetNode()->SetParent(upContent, index);
  // The session inventory is changed without waiting for the server, so a rebuild from it shows
  // the new arrangement.
  StoreChoice("sticker", tile->ProductID, "");
  CacheSticker(tile->ProductID, "").Detach("sticker cache");
  currentItem = nullptr;
  HidePopOver();
  upGridPanel = downGridPanel = true;
  isProcessing = false;
  FadeOwned(1);
}

// Exchanges the waiting sticker with an equipped one. Parents and marks change at once, the tiles
// fly for 0.2 s, and the request goes out after they land.
engine::RoutineHandle Menu_InventorySticker::SwapStickers(menu::InventoryItem* active, menu::InventoryItem* target) {
  if (!active || !target) return {};
  isUsingSticker = false;
  isProcessing = true;
  target->SetSelected(false);
  active->SetSelected(true);
  // Both layouts stay off during the flight, or LateUpdate would snap the tiles to their cells
  // every frame.
  upGridPanel = downGridPanel = false;
  const engine::Vec3 targetWorld = target->GetNode()->WorldPosition();
  const int targetIndex = target->GetNode()->SiblingIndex();
  Reparent(active->GetNode(), upContent, targetIndex);
  // The noted index is capped at the number of children, so it stays valid if the grid is now
  // shorter: index 9 with 6 children becomes 6, the end.
  Reparent(target->GetNode(), downContent, std::min(active->siblingIndex, static_cast<int>(downContent->ChildCount())));
  engine::tween::Move(active->GetNode(), targetWorld, 0.2f);
  engine::tween::Move(target->GetNode(), currentItemStart, 0.2f);
  engine::Weak<menu::InventoryItem> weakActive(active), weakTarget(target);
  return engine::StartRoutine(this, [this, weakActive, weakTarget]() -> engine::Task<void> {
    // As long as the two moves above, so the grids take over only once both tiles have arrived.
    co_await engine::WaitSeconds(0.2);
    menu::InventoryItem* a = weakActive.Get();
    menu::InventoryItem* t = weakTarget.Get();
    // A rebuild may have removed either tile during the flight. Then no choice is sent or stored,
    // but the state below is still reset.
    if (a && t) {
      SendSelect(a->ProductID, t->ProductID);
      menu::SendDesignEvent("Navigation:AssetsPanel:StickersTab:SelectItem:" + a->ProductID);
      StoreChoice("sticker", a->ProductID, t->ProductID);
      CacheSticker(a->ProductID, t->ProductID).Detach("sticker cache");
    }
    isProcessing = false;
    upGridPanel = downGridPanel = true;
    currentItem = nullptr;
    HidePopOver();
    FadeOwned(1);
  });
}

// Cancels a lift or a wait and puts the tile back at its old index and position. During a swap
// neither condition holds, so a press then changes nothing.
void Menu_InventorySticker::ReturnItem() {
  if (!isUsingSticker && !(usePanel && usePanel->ActiveSelf())) return;
  isUsingSticker = false;
  HidePopOver();
  if (menu::InventoryItem* tile = currentItem) {
    tile->GetNode()->SetParent(downContent, std::min(tile->siblingIndex, static_cast<int>(downContent->ChildCount())));
    tile->GetNode()->SetWorldPosition(currentItemStart);
  }
  downGridPanel = true;
  currentItem = nullptr;
  FadeOwned(1);
}

void Menu_InventorySticker::Update() {
  if (!engine::Input::GetMouseButtonDown(engine::mouse::kLeft)) return;
  if (!isUsingSticker && !(usePanel && usePanel->ActiveSelf())) return;
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events) return;
  const engine::Vec2 at = engine::Input::MousePosition();
  auto hits = events->RaycastAll(at);
  if (hits.empty()) return;
  // A press on a tile is left to that tile's own handler. Returning the sticker here would end the
  // wait before the tap could start the swap.
  if (hits.front().node && hits.front().node->GetComponentInParent<menu::InventoryItem>()) return;
  auto inside = [&](engine::Node* n) {
    auto* r = n ? n->GetComponent<engine::RectTransform>() : nullptr;
    return r && r->ContainsScreenPoint(at);
  };
  // The picture and the use button belong to the pop-over, so a press on either must not put the
  // sticker back.
  if (!inside(useImagePanel) && !inside(useButton ? useButton->GetNode() : nullptr)) ReturnItem();
}

// Lays out each grid every frame while its flag is on, so a changed parent or index shows without
// a separate call. Four columns put the eight places in two rows.
void Menu_InventorySticker::LateUpdate() {
  if (upGridPanel && upContent) menu::LayoutGrid(upContent, 4, {kTile, kTile}, 20, 16);
  if (downGridPanel && downContent) menu::LayoutGrid(downContent, 4, {kTile, kTile}, 20, 16);
}

}  // namespace Tarkamon
