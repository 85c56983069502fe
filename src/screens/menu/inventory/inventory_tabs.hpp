// The three single-choice tabs of the inventory (castles, flags, flag bases): a grid of the owned items of one
// category, one of which is the chosen one. A tap on another tile opens its preview; choosing there sends the
// choice to the backend, moves the mark, stores the item in the player's visual cache and in the session
// inventory (so the home page and the next match show it) and redraws the chosen cosmetics. While a choice is in
// flight, taps and rebuilds are refused; the choice ends when its request ends.
#pragma once

#include <string>
#include <vector>

#include "engine/async/task.hpp"
#include "engine/core/object.hpp"
#include "protocol/records/player_records.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class Node;
class Text;
class Component;
}  // namespace engine

namespace Tarkamon {

class AnimatedScrollManager;
namespace menu {
class InventoryItem;
}

class Menu_InventorySingle : public UiView {
 public:
  struct Setup {
    std::string category;  // "castle", "flag", "flag_base"
    bool showsCount = false;
    float previewSize = 1;
    std::string tabName;   // of the design events
    std::string logLabel;  // of the log lines
    bool spinLinear = true;
  };

  engine::Node* content = nullptr;
  engine::Node* loading = nullptr;
  engine::Text* itemCount = nullptr;
  AnimatedScrollManager* scrollManager = nullptr;
  std::string selectedID;
  menu::InventoryItem* currentSelectedItem = nullptr;
  bool isSelecting = false;
  // Runs the tab's loads, so that they go on while the tab is hidden.
  engine::Component* loader = nullptr;

  static constexpr float kTile = 300;

  void Init();
  void RefreshSize();
  void Preview(menu::InventoryItem* tile, const std::string& title);
  void Choose(menu::InventoryItem* tile);
  const Setup& Config() const { return setup; }
  // Tiles built so far (the loads may still be running).
  std::vector<menu::InventoryItem*> Tiles() const;
  size_t PendingLoads() const { return pendingLoads; }

 protected:
  explicit Menu_InventorySingle(Setup s) : setup(std::move(s)) {}
  void OnDisable() override;

 private:
  void Layout();
  void Run(engine::Task<void> task, const char* label);
  static engine::Task<void> LoadTile(engine::Weak<Menu_InventorySingle> self, engine::Weak<menu::InventoryItem> tile,
                                     Tarkamon::InventoryItem record, unsigned build);
  static engine::Task<void> RunChoice(engine::Weak<Menu_InventorySingle> self, engine::Weak<menu::InventoryItem> tile,
                                      std::string id, std::string previous);
  void ShowLoading(menu::InventoryItem* tile);
  void HideLoading(bool hide);
  Setup setup;
  size_t pendingLoads = 0;
  unsigned generation = 0;
};

class Menu_InventoryCastles : public Menu_InventorySingle {
 public:
  Menu_InventoryCastles() : Menu_InventorySingle({"castle", false, 1.5f, "CastlesTab", "Castle", true}) {}
};
class Menu_InventoryFlag : public Menu_InventorySingle {
 public:
  Menu_InventoryFlag() : Menu_InventorySingle({"flag", true, 1.f, "FlagsTab", "Flag", true}) {}
};
class Menu_InventoryFlagBase : public Menu_InventorySingle {
 public:
  Menu_InventoryFlagBase() : Menu_InventorySingle({"flag_base", true, 1.f, "FlagBasesTab", "Flag Base", false}) {}
};

// Writes a choice into the session store's inventory: for a single-choice category the chosen item becomes the
// only Selected one; for stickers the chosen one is equipped and the given-up one (if any) unequipped.
void StoreChoice(const std::string& category, const std::string& chosen, const std::string& givenUp);

}  // namespace Tarkamon
