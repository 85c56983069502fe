/*
 * Runs the tabs in which one item at a time is selected, and keeps the session inventory in step
 * with choices. Init makes a tile per record, and LoadTile fills each one in when its icon
 * arrives. A tap then goes through Preview to the pop-up, whose button calls Choose, and RunChoice
 * asks the server before it changes any marks. Loads and choices hold the tab and tile weakly,
 * since either may be gone after a wait; generation marks loads of an older build, and isSelecting
 * allows one choice at a time.
 */
#include "screens/menu/inventory/inventory_tabs.hpp"

#include <exception>
#include <optional>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/async/routine.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/api/inventory_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/inventory/inventory_preview.hpp"
#include "screens/menu/scroll/animated_scroll_manager.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/page_frame.hpp"
#include "ui/motion/personalization.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {

// Mirrors a choice in the session inventory. Several stickers can be selected together, so there
// only the two named items change: choosing e for b sets e, clears b and leaves the rest. In other
// categories choosing b among a, b and c leaves only b selected, and givenUp plays no part.
void StoreChoice(const std::string& category, const std::string& chosen, const std::string& givenUp) {
  const auto& user = TarkamonClient::User();
  if (!user) return;
  auto it = user->Inventory.find(category);
  if (it == user->Inventory.end()) return;
  for (auto& item : it->second) {
    if (category == "sticker") {
      if (item.ProductID == chosen) item.Selected = true;
      if (!givenUp.empty() && item.ProductID == givenUp) item.Selected = false;
    } else {
      item.Selected = item.ProductID == chosen;
    }
  }
}

std::vector<menu::InventoryItem*> Menu_InventorySingle::Tiles() const {
  std::vector<menu::InventoryItem*> out;
  if (!content) return out;
  for (const auto& child : content->Children())
    if (!child->DestroyRequested())
      if (auto* item = child->GetComponent<menu::InventoryItem>()) out.push_back(item);
  return out;
}

// Sizes and places the tiles by their number and the height of the view around them. Inactive
// children are not counted, so tiles awaiting destruction do not affect the shape.
void Menu_InventorySingle::Layout() {
  if (!content) return;
  std::vector<engine::RectTransform*> tiles;
  for (const auto& child : content->Children())
    if (child->ActiveSelf())
      if (auto* r = child->GetComponent<engine::RectTransform>()) tiles.push_back(r);
  const auto* view = content->Parent() ? content->Parent()->GetComponent<engine::RectTransform>() : nullptr;
  const menu::GridShape shape =
      menu::SingleChoiceGrid(static_cast<int>(tiles.size()), kTile, view ? view->Height() : 0);
  for (engine::RectTransform* r : tiles) r->SetSizeDelta(shape.cell);
  menu::LayoutGrid(content, shape.columns, shape.cell, 24, shape.top);
}

// Rebuilds the grid from the session inventory. The tiles are made and laid out at once, and their
// contents follow one by one as the icons load.
void Menu_InventorySingle::Init() {
  // A rebuild during a choice would destroy the tile that the request is about, so the call is
  // skipped.
  if (isSelecting) return;
  ++generation;
  for (const auto& child : content->Children()) engine::Engine::Current().Destroy(child.get());
  // Destruction waits for the end of the frame: take the old tiles out of the grid now.
  for (const auto& child : content->Children()) child->SetActive(false);
  currentSelectedItem = nullptr;
  selectedID.clear();
  // Gives records something to point at when there is no user or no such category, so the code
  // below needs no special case; it lives on after the call because it is static.
  static const std::vector<Tarkamon::InventoryItem> kNone;
  const auto& user = TarkamonClient::User();
  const std::vector<Tarkamon::InventoryItem>* records = &kNone;
  if (user)
    if (auto it = user->Inventory.find(setup.category); it != user->Inventory.end()) records = &it->second;
  if (setup.showsCount && itemCount)
    theme::SetLabel(itemCount, menu::PlainDigits(static_cast<long long>(records->size())));
  const unsigned build = generation;
  for (const Tarkamon::InventoryItem& record : *records) {
    menu::InventoryItem* tile = menu::MakeInventoryTile(content, {kTile, kTile});
    tile->GetNode()->SetName("InventoryItem_" + record.ProductID);
    // Counted before the task starts, since LoadTile takes it off again when the icon wait ends.
    ++pendingLoads;
    Run(LoadTile(this, tile, record, build), "inventory tile");
  }
  Layout();
  // Hidden castles skip the entrance animation here; the panel calls RefreshSize itself when it
  // opens the tab.
  if (setup.category != "castle" || GetNode()->ActiveInHierarchy()) RefreshSize();
}

// Runs a task on the loader if that is active and detached otherwise, so loading does not depend
// on this tab being open.
void Menu_InventorySingle::Run(engine::Task<void> task, const char* label) {
  if (loader && loader->IsActiveAndEnabled())
    engine::StartRoutine(loader, std::move(task));
  else
    task.Detach(label);
}

engine::Task<void> Menu_InventorySingle::LoadTile(engine::Weak<Menu_InventorySingle> self,
                                                  engine::Weak<menu::InventoryItem> weakTile,
                                                  Tarkamon::InventoryItem record, unsigned build) {
  const std::string category = self.Get()->setup.category;
  menu::ItemIcon icon = co_await menu::LoadItemIcon(category, record.ProductID);
  Menu_InventorySingle* tab = self.Get();
  if (!tab) co_return;
  // Counted off before the staleness check, so loads of an older build leave the counter too.
  --tab->pendingLoads;
  menu::InventoryItem* t = weakTile.Get();
  // The tile may have been destroyed, or Init may have run again meanwhile; this result then
  // belongs to a grid that is gone.
  if (!t || build != tab->generation) co_return;
  if (!icon.found) {
    // An item the game has no description of is left out of the grid.
    t->GetNode()->SetActive(false);
    engine::Engine::Current().Destroy(t->GetNode());
    tab->Layout();
    co_return;
  }
  // The current selection becomes known only as its tile loads; until then selectedID is empty.
  if (record.Selected) {
    tab->selectedID = record.ProductID;
    tab->currentSelectedItem = t;
  }
  const std::string title = record.Title;
  t->Initialize(record.ProductID, record.Selected, record.Category.empty() ? category : record.Category, record.Rarity,
                icon.sprite, [self, weakTile, title] {
                  Menu_InventorySingle* owner = self.Get();
                  menu::InventoryItem* tapped = weakTile.Get();
                  if (owner && tapped) owner->Preview(tapped, title);
                });
}

void Menu_InventorySingle::RefreshSize() {
  Layout();
  if (scrollManager) scrollManager->RefreshAndAnimate();
}

// Opens the pop-up for a tile, unless it is the selected one or a choice is still running. The
// page is opened first, then looked up and filled.
void Menu_InventorySingle::Preview(menu::InventoryItem* tile, const std::string& title) {
  if (!tile || tile == currentSelectedItem || isSelecting) return;
  menu::OpenView<Menu_InventoryPage>();
  menu::SendDesignEvent("Navigation:AssetsPanel:" + setup.tabName + ":PreviewItem:" + tile->ProductID);
  if (auto* page = menu::FindView<Menu_InventoryPage>()) {
    engine::Weak<menu::InventoryItem> weakTile(tile);
    page->Init(
        title, tile->itemImage ? tile->itemImage->sprite : nullptr, "",
        [this, weakTile] {
          if (menu::InventoryItem* t = weakTile.Get()) Choose(t);
        },
        setup.previewSize);
    // The rarity word is the record's: the tile keeps its badge picture.
    if (page->rarityImage && tile->rarityImage) {
      // Init was given an empty rarity word, so the badge it set is replaced by the picture the
      // tile already shows.
      page->rarityImage->sprite = tile->rarityImage->sprite;
      page->rarityImage->GetNode()->SetActive(page->rarityImage->sprite != nullptr);
    }
  }
}

// Puts the loading sign over the tile and lets it grow from nothing. Its first child turns by -360
// every 0.5 s, two turns a second, until HideLoading stops it.
void Menu_InventorySingle::ShowLoading(menu::InventoryItem* tile) {
  if (!loading) return;
  engine::tween::Kill(loading);
  loading->SetWorldPosition(tile->GetNode()->WorldPosition());
  loading->SetActive(true);
  loading->transform.localScale = {0, 0, 0};
  engine::tween::Scale(loading, 1.f, 0.2f).SetEase(engine::tween::Ease::OutBack);
  if (engine::Node* spinner = loading->GetChild(0)) {
    // A turn left from an earlier choice is stopped and the angle reset, so two spins never add
    // up.
    engine::tween::Kill(spinner);
    spinner->transform.localRotationZ = 0;
    auto spin = engine::tween::Rotate(spinner, -360.f, 0.5f).SetRelative().SetLoops(-1);
    if (setup.spinLinear) spin.SetEase(engine::tween::Ease::Linear);
  }
}

// Stops both animations in either case; with hide false the node itself stays as active as it was.
void Menu_InventorySingle::HideLoading(bool hide) {
  if (!loading) return;
  engine::tween::Kill(loading);
  if (engine::Node* spinner = loading->GetChild(0)) engine::tween::Kill(spinner);
  if (hide) loading->SetActive(false);
}

// Starts a choice and locks the tab. Further taps and rebuilds are refused until RunChoice ends or
// the tab is disabled.
void Menu_InventorySingle::Choose(menu::InventoryItem* tile) {
  if (isSelecting || !tile) return;
  isSelecting = true;
  ShowLoading(tile);
  Run(RunChoice(this, tile, tile->ProductID, selectedID), "inventory choice");
}

// Carries a choice through: request, session inventory, marks, cached visuals, then unlocking. The
// texts it needs are copied before the first wait, and the tab is looked up again after each wait.
engine::Task<void> Menu_InventorySingle::RunChoice(engine::Weak<Menu_InventorySingle> self,
                                                   engine::Weak<menu::InventoryItem> weakTile, std::string id,
                                                   std::string previous) {
  const std::string category = self.Get()->setup.category;
  const std::string label = self.Get()->setup.logLabel;
  const std::string tabName = self.Get()->setup.tabName;
  const std::optional<std::string> givenUp = previous.empty() ? std::nullopt : std::optional<std::string>(previous);
  try {
    co_await InventoryAPI::SelectInventoryItem(id, category, givenUp);
  } catch (const std::exception& e) {
    // On failure the marks and the session inventory are still untouched, so unlocking the tab and
    // hiding the sign is enough.
    engine::log::Error("خطا در انتخاب {}: {}", label, e.what());
    if (Menu_InventorySingle* tab = self.Get()) {
      tab->isSelecting = false;
      tab->HideLoading(true);
    }
    co_return;
  }
  // Done whether or not the tab still exists, so the next build starts from the accepted choice.
  StoreChoice(category, id, previous);
  if (Menu_InventorySingle* tab = self.Get()) {
    menu::InventoryItem* t = weakTile.Get();
    // The old mark is cleared before the new one is set. If the chosen tile has gone,
    // currentSelectedItem becomes null while selectedID still names the choice.
    if (tab->currentSelectedItem && tab->currentSelectedItem != t) tab->currentSelectedItem->SetSelected(false);
    if (t) t->SetSelected(true);
    tab->currentSelectedItem = t;
    tab->selectedID = id;
  }
  if (category == "castle")
    PlayerVisualCache::Castle() = co_await GameData::Get<CastleSO>(id);
  else if (category == "flag")
    PlayerVisualCache::Flag() = co_await GameData::Get<FlagSO>(id);
  else
    PlayerVisualCache::FlagBase() = co_await GameData::Get<FlagBaseSO>(id);
  // Comes after the wait above, when the cache already holds the new item's description.
  if (Personalization* p = Personalization::Instance()) p->UpdatePersonalization();
  engine::log::Info("{} selected: {}", label, id);
  menu::SendDesignEvent("Navigation:AssetsPanel:" + tabName + ":SelectItem:" + id);
  // The choice is over: further taps are welcome again.
  if (Menu_InventorySingle* tab = self.Get()) {
    tab->isSelecting = false;
    tab->HideLoading(true);
  }
}

void Menu_InventorySingle::OnDisable() {
  HideLoading(setup.category != "flag_base");
  // A tab hidden during a choice takes taps again when it returns, even if the request has not
  // finished.
  isSelecting = false;
}

}  // namespace Tarkamon
