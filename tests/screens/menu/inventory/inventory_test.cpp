// The inventory page: one choice per single-choice category (on screen, in the session store the home page reads,
// and on the real backend), taps refused while a choice is in flight, items the game cannot describe left out, and
// the sticker row: eight places, a ninth sticker parked until it swaps with an equipped one, and put back on a
// press outside.
#include <gtest/gtest.h>

#include <string>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "screens/menu/inventory/inventory_item.hpp"
#include "screens/menu/inventory/inventory_page.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/inventory/inventory_preview.hpp"
#include "screens/menu/inventory/inventory_sticker.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/page_fixture.hpp"
#include "server/player/player_store.hpp"
#include "ui/motion/sprite_sheet_player.hpp"

namespace {

using Tarkamon::Menu_InventoryPage;
using Tarkamon::Menu_InventoryPanel;
using Tarkamon::Menu_InventorySingle;
using Tarkamon::Menu_InventorySticker;
using Tile = Tarkamon::menu::InventoryItem;

// Shared set-up for the page's tests. The session inventory has to be in place first, through
// SetInventory or a guest signed in to the backend; then Build makes the page and fills in panel
// and preview, and only after that can tiles be looked up and tapped.
class InventoryTest : public menu_test::PageFixture {
 protected:
  // Replaces the whole session user. castle_1 and flag_2 start as the chosen ones, and the first
  // equippedStickers stickers start equipped: SetInventory(5) equips sticker_1 to sticker_5 and
  // leaves sticker_6 to sticker_10 owned only.
  void SetInventory(int equippedStickers, int ownedStickers = 10) {
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "me";
    for (int i = 1; i <= 4; ++i)
      user->Inventory["castle"].push_back({"castle", "castle_" + std::to_string(i), i == 1, "قلعه", "rare"});
    for (int i = 1; i <= 3; ++i)
      user->Inventory["flag"].push_back({"flag", "flag_" + std::to_string(i), i == 2, "پرچم", "good"});
    // This record gets no tile but still counts in the number on the tab, so four flag records
    // give three tiles.
    user->Inventory["flag"].push_back({"flag", "flag_999", false, "پرچم ناشناس", "good"});
    for (int i = 1; i <= ownedStickers; ++i)
      user->Inventory["sticker"].push_back(
          {"sticker", "sticker_" + std::to_string(i), i <= equippedStickers, "استیکر", "base"});
    Tarkamon::TarkamonClient::SetUser(user);
  }
  // Returns void because the ASSERT macros leave the function with a bare return.
  void Build() {
    Tarkamon::menu::BuildInventoryPage(page);
    StartController();
    panel = controller->GetPanel<Menu_InventoryPanel>();
    preview = controller->GetPanel<Menu_InventoryPage>();
    ASSERT_TRUE(panel && preview);
    harness.Step();
    // Both single-choice grids finish their loads and the sticker tab its processing before a test
    // goes on; otherwise a tile lookup could run against a half-filled grid.
    ASSERT_TRUE(Until([&] {
      return panel->menu_InventoryCastles->PendingLoads() == 0 && panel->menu_InventoryFlag->PendingLoads() == 0 &&
             !panel->menu_InventorySticker->isProcessing;
    }));
    harness.RunSeconds(1.5);  // the grids have popped in
  }
  // Gives null when the tab has no tile for the id, which the tests also use to prove that an item
  // was left out.
  Tile* TileOf(Menu_InventorySingle* tab, const std::string& id) {
    for (Tile* t : tab->Tiles())
      if (t->ProductID == id) return t;
    return nullptr;
  }
  // The list searched holds equipped and merely owned stickers alike, so a sticker is found in
  // whichever row it sits.
  Tile* Sticker(const std::string& id) {
    for (Tile* t : panel->menu_InventorySticker->stickers)
      if (t->ProductID == id) return t;
    return nullptr;
  }
  // Taps are aimed at the card inside the tile, not at the tile's own node.
  engine::Node* TapTarget(Tile* t) { return t->GetNode()->Find("Content/Card"); }
  // Reads the session store rather than the tiles, so a test can tell a change that only reached
  // the screen from one that was also recorded. The ids come in inventory order.
  static std::vector<std::string> Selected(const std::string& category) {
    std::vector<std::string> out;
    for (const auto& item : Tarkamon::TarkamonClient::User()->Inventory[category])
      if (item.Selected) out.push_back(item.ProductID);
    return out;
  }
  // Null until Build has run.
  Menu_InventoryPanel* panel = nullptr;
  Menu_InventoryPage* preview = nullptr;
};

TEST_F(InventoryTest, GridsShowTheOwnedItemsAndLeaveOutThoseTheGameCannotDescribe) {
  SetInventory(5);
  Build();
  auto* flags = panel->menu_InventoryFlag;
  EXPECT_EQ(TextOf(flags->itemCount->GetNode()), "۴");  // the count is of the records
  EXPECT_EQ(flags->Tiles().size(), 3u);
  EXPECT_EQ(TileOf(flags, "flag_999"), nullptr);
  // Taken from the Selected flag of the records, which SetInventory sets on the second flag, not
  // the first.
  EXPECT_EQ(flags->selectedID, "flag_2");
  ASSERT_NE(flags->currentSelectedItem, nullptr);
  EXPECT_TRUE(flags->currentSelectedItem->selectedImage->GetNode()->ActiveSelf());
  // The page opens on the castles, which is why the castle tests tap no tab button first.
  EXPECT_EQ(panel->ActiveTab(), panel->menu_InventoryCastles);
  EXPECT_EQ(panel->menu_InventoryCastles->Tiles().size(), 4u);
}

TEST_F(InventoryTest, ATapOnTheChosenItemOpensNoPreviewAndAnotherOpensIt) {
  SetInventory(5);
  Build();
  auto* castles = panel->menu_InventoryCastles;
  // castle_1 is already the choice, so this tap must change nothing; the next one, on castle_3,
  // shows that the same kind of tap does work.
  Tap(TapTarget(TileOf(castles, "castle_1")));
  EXPECT_FALSE(preview->GetNode()->ActiveSelf());
  Tap(TapTarget(TileOf(castles, "castle_3")));
  EXPECT_TRUE(preview->GetNode()->ActiveSelf());
  EXPECT_EQ(CountEvent("Navigation:AssetsPanel:CastlesTab:PreviewItem:castle_3"), 1u);
  // The preview reaches its final scale over time, so the size is measured only after the motion
  // has ended.
  harness.RunSeconds(0.6);
  EXPECT_NEAR(preview->productImage->GetNode()->transform.localScale.x, 1.5f, 1e-3);  // castles preview at 1.5
}

TEST_F(InventoryTest, TheTabButtonsSwitchTabsAndSlideTheHighlight) {
  SetInventory(5);
  Build();
  Tap(panel->flagPanelButton->GetNode());
  EXPECT_EQ(panel->ActiveTab(), panel->menu_InventoryFlag);
  EXPECT_TRUE(panel->menu_InventoryFlag->GetNode()->ActiveSelf());
  EXPECT_FALSE(panel->menu_InventoryCastles->GetNode()->ActiveSelf());
  EXPECT_EQ(CountEvent("Navigation:AssetsPanel:FlagsTab:ClickOnTab"), 1u);
  // The panels swap at once, but the highlight slides, so its position is compared only after it
  // has had time to arrive.
  harness.RunSeconds(0.3);
  EXPECT_NEAR(panel->tabsbackground->transform.localPosition.x,
              panel->flagPanelButton->GetNode()->transform.localPosition.x, 1e-3);
  EXPECT_FLOAT_EQ(panel->lastxpos, panel->flagPanelButton->GetNode()->transform.localPosition.x);
}

// A short list fills its page: one or two items grow into larger cards in one row, centred in the view; three or
// more keep the standard tiles, three to a row from the right, from the top. The list order and taps stay as they are.
class InventoryGridTest : public InventoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(InventoryGridTest, ShortListsGrowAndCentreLongOnesKeepTheStandardGrid) {
  const int count = GetParam();
  SetInventory(5);
  // The fixture's four castles are replaced before Build, because the grid is laid out from the
  // records it finds then. castle_1 stays the chosen one at each count.
  auto& castles = Tarkamon::TarkamonClient::User()->Inventory["castle"];
  castles.clear();
  for (int i = 1; i <= count; ++i) castles.push_back({"castle", "castle_" + std::to_string(i), i == 1, "قلعه", "rare"});
  Build();
  auto* tab = panel->menu_InventoryCastles;
  const auto tiles = tab->Tiles();
  ASSERT_EQ(tiles.size(), static_cast<size_t>(count));
  // The parent of the content is the visible window of the list, and the cards are measured
  // against it.
  const engine::Rect view = tab->content->Parent()->GetComponent<engine::RectTransform>()->WorldRect();
  auto rectOf = [](Tile* t) { return t->GetNode()->GetComponent<engine::RectTransform>()->WorldRect(); };
  // Turns the tile size from reference units into world units. In a view 540 wide, 540 / 1080
  // makes a standard tile half of kTile.
  const float standard = Menu_InventorySingle::kTile * view.width / 1080;  // the view spans the reference width
  for (size_t i = 0; i < tiles.size(); ++i) {
    const engine::Rect r = rectOf(tiles[i]);
    EXPECT_GE(r.xMin(), view.xMin());
    EXPECT_LE(r.xMax(), view.xMax());
    // The picture grows with its card.
    const engine::Rect picture = tiles[i]->itemImage->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_NEAR(picture.width / r.width, 0.7f, 0.05f) << i;
    if (i == 0) continue;
    const engine::Rect before = rectOf(tiles[i - 1]);
    // Equal centre heights mean the same row, where each card must end left of the one before it.
    // With four castles, tiles 1 and 2 take this branch, and tile 3 takes the other and must lie
    // wholly below tile 2, as y grows upwards.
    if (before.Center().y == r.Center().y)
      EXPECT_LT(r.xMax(), before.xMin()) << "list order runs right to left";
    else
      EXPECT_LT(r.yMax(), before.yMin()) << "a new row below";
  }
  const engine::Rect first = rectOf(tiles.front());
  if (count <= 2) {
    EXPECT_GT(first.width, 1.3f * standard);
    EXPECT_NEAR(first.Center().y, rectOf(tiles.back()).Center().y, 1e-3);  // one row
    // The list runs right to left, so the last tile borders the left gap and the first tile the
    // right one. With a single castle both are the same tile, and the check still holds.
    const float left = rectOf(tiles.back()).xMin() - view.xMin(), right = view.xMax() - first.xMax();
    EXPECT_NEAR(left, right, 1);                                             // centred across
    EXPECT_NEAR(view.yMax() - first.yMax(), first.yMin() - view.yMin(), 1);  // and down the view
  } else {
    EXPECT_NEAR(first.width, standard, 1);
    EXPECT_LT(view.yMax() - first.yMax(), 0.1f * view.height);         // from the top
    // The fourth tile must sit right under the first. This branch needs at least four tiles, so a
    // count of three cannot simply be added to the parameters.
    EXPECT_NEAR(rectOf(tiles[3]).Center().x, first.Center().x, 1e-3);  // three to a row
  }
  // With one castle the only tile is the one already chosen, and tapping that opens no preview.
  // From two on, the last tile is an unchosen one.
  if (count >= 2) {
    Tap(TapTarget(tiles.back()));
    EXPECT_TRUE(preview->GetNode()->ActiveSelf());
    EXPECT_EQ(CountEvent("Navigation:AssetsPanel:CastlesTab:PreviewItem:castle_" + std::to_string(count)), 1u);
  }
}

// One and two cover the enlarged layout; four is the smallest count that starts a second row of
// the standard grid.
INSTANTIATE_TEST_SUITE_P(Counts, InventoryGridTest, ::testing::Values(1, 2, 4));

// Each sticker tile shows the sticker's animated display at 1.5 in place of its still icon, inside its card, from a
// raster no smaller than it is drawn at the reference size; a tap plays it.
TEST_F(InventoryTest, StickerTilesShowTheAnimatedDisplayAtOneAndAHalf) {
  // Three equipped and two owned, so the loop below checks tiles from both rows.
  SetInventory(3, 5);
  Build();
  Tap(panel->emojiPanelButton->GetNode());
  harness.RunSeconds(0.4);
  auto* tab = panel->menu_InventorySticker;
  ASSERT_EQ(tab->stickers.size(), 5u);
  for (Tile* tile : tab->stickers) {
    SCOPED_TRACE(tile->ProductID);
    engine::Node* card = tile->GetNode()->Find("Content/Card");
    auto* player = card->GetComponentInChildren<Tarkamon::SpriteSheetPlayer>(true);
    ASSERT_NE(player, nullptr);
    // The player sits one level below the display, and it is the display that carries the 1.5
    // scale, so the scale is read from the parent.
    engine::Node* display = player->GetNode()->Parent();
    EXPECT_EQ(display->Parent(), card);
    EXPECT_FLOAT_EQ(display->transform.localScale.x, 1.5f);
    EXPECT_FALSE(tile->itemImage->Enabled());  // the still icon gives way
    auto* frame = player->GetNode()->GetComponent<engine::Image>();
    ASSERT_TRUE(frame && frame->sprite);
    const engine::Rect shown = player->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect inside = card->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_GE(shown.xMin(), inside.xMin());
    EXPECT_LE(shown.xMax(), inside.xMax());
    EXPECT_GE(shown.width, 0.7f * inside.width);  // fills the card as the other tabs' pictures do
    // Width() is the size before the display's scale, hence the factor: a frame laid out 100 wide
    // is drawn 150 wide and needs a sprite of at least 150 pixels.
    EXPECT_GE(frame->sprite->PixelSize().x, 1.5f * player->GetNode()->GetComponent<engine::RectTransform>()->Width());
    // The tile must hold this very player, or a tap would play something other than what is shown.
    EXPECT_EQ(tile->spriteSheetAnimation, player);
  }
}

TEST_F(InventoryTest, FiveEquippedStickersLeaveThreeSlotsAndUsingOneFillsTheSixth) {
  SetInventory(5);
  Build();
  Tap(panel->emojiPanelButton->GetNode());
  auto* tab = panel->menu_InventorySticker;
  harness.RunSeconds(0.4);
  EXPECT_EQ(TextOf(tab->itemCount->GetNode()), "۱۰");
  EXPECT_EQ(tab->Equipped().size(), 5u);
  // Eight places less five equipped stickers.
  EXPECT_EQ(tab->emptyStickers.size(), 3u);
  // Taking sticker_7 and not sticker_6 shows that the tapped sticker gets the place, not the next
  // one in inventory order.
  Tile* seventh = Sticker("sticker_7");
  // The first tap only makes the sticker the current item and opens the pop-over; the use button
  // then acts on that current item, so the two taps cannot be swapped.
  Tap(TapTarget(seventh));
  EXPECT_EQ(tab->currentItem, seventh);
  EXPECT_TRUE(tab->usePanel->ActiveSelf());
  Tap(tab->useButton->GetNode());
  harness.Step();
  ASSERT_EQ(tab->Equipped().size(), 6u);
  // The new sticker goes behind the five already there, so its index is 5 both in the list and
  // among the sibling nodes.
  EXPECT_EQ(tab->Equipped()[5], seventh);
  EXPECT_EQ(seventh->GetNode()->SiblingIndex(), 5);
  EXPECT_EQ(tab->emptyStickers.size(), 2u);
  EXPECT_TRUE(seventh->IsSelected);
  EXPECT_FALSE(tab->usePanel->ActiveSelf());
  EXPECT_EQ(Selected("sticker").size(), 6u);  // the session inventory follows the screen
}

TEST_F(InventoryTest, WithEightEquippedANinthWaitsAndSwapsWithTheEquippedStickerTappedNext) {
  SetInventory(8);
  Build();
  Tap(panel->emojiPanelButton->GetNode());
  auto* tab = panel->menu_InventorySticker;
  harness.RunSeconds(0.4);
  ASSERT_EQ(tab->Equipped().size(), 8u);
  EXPECT_TRUE(tab->emptyStickers.empty());
  Tile* ninth = Sticker("sticker_9");
  Tap(TapTarget(ninth));
  // With no free place the use button equips nothing. It moves the sticker to the waiting position
  // and sets isUsingSticker, which gives the next tap on an equipped sticker the meaning of a
  // swap.
  Tap(tab->useButton->GetNode());
  EXPECT_TRUE(tab->isUsingSticker);  // refused a place: it waits
  EXPECT_EQ(tab->Equipped().size(), 8u);
  EXPECT_EQ(ninth->GetNode()->Parent(), tab->useWaitPosition);
  harness.RunSeconds(0.3);
  EXPECT_NEAR(tab->downCanvasGroup->alpha, 0.f, 1e-3);
  Tap(TapTarget(Sticker("sticker_10")));  // an owned one: ignored while waiting
  EXPECT_TRUE(tab->isUsingSticker);
  Tile* third = Sticker("sticker_3");
  // Noted before the swap, since sticker_3 leaves the upper row and the ninth must take over
  // exactly this place.
  const int thirdIndex = third->GetNode()->SiblingIndex();
  Tap(TapTarget(third));
  // Set for the length of the flight; the parents and flags are checked only once it has cleared.
  EXPECT_TRUE(tab->isProcessing);
  harness.RunSeconds(0.3);  // the 0.2 s flight
  EXPECT_FALSE(tab->isProcessing);
  EXPECT_EQ(ninth->GetNode()->Parent(), tab->upContent);
  EXPECT_EQ(ninth->GetNode()->SiblingIndex(), thirdIndex);
  EXPECT_EQ(third->GetNode()->Parent(), tab->downContent);
  EXPECT_TRUE(ninth->IsSelected);
  EXPECT_FALSE(third->IsSelected);
  EXPECT_EQ(tab->Equipped().size(), 8u);
  // A swap leaves the count at eight, so the count alone proves nothing; the ids show that
  // sticker_9 came in and sticker_3 went out.
  auto selected = Selected("sticker");
  EXPECT_EQ(selected.size(), 8u);
  EXPECT_NE(std::find(selected.begin(), selected.end(), "sticker_9"), selected.end());
  EXPECT_EQ(std::find(selected.begin(), selected.end(), "sticker_3"), selected.end());
}

TEST_F(InventoryTest, APressOnTheBackgroundPutsALiftedStickerBack) {
  SetInventory(2);
  Build();
  Tap(panel->emojiPanelButton->GetNode());
  auto* tab = panel->menu_InventorySticker;
  harness.RunSeconds(0.4);
  Tile* owned = Sticker("sticker_4");
  // Position and index are taken before the tap, because the tap lifts the sticker out of its
  // place.
  const engine::Vec3 start = owned->GetNode()->WorldPosition();
  const int index = owned->GetNode()->SiblingIndex();
  Tap(TapTarget(owned));
  ASSERT_EQ(tab->currentItem, owned);
  TapAt({540, 300});  // the tab's background, away from the pop-over
  EXPECT_EQ(tab->currentItem, nullptr);
  EXPECT_FALSE(tab->usePanel->ActiveSelf());
  EXPECT_EQ(owned->GetNode()->Parent(), tab->downContent);
  EXPECT_EQ(owned->GetNode()->SiblingIndex(), index);
  EXPECT_NEAR(owned->GetNode()->WorldPosition().x, start.x, 1e-3);
  EXPECT_EQ(tab->Equipped().size(), 2u);
}

TEST_F(InventoryTest, APlayerWithoutStickersSeesZeroAndAnEmptyRow) {
  SetInventory(0, 0);
  // SetInventory(0, 0) adds no sticker record; the erase makes sure that the category itself is
  // absent, so the page has to cope with a missing key.
  Tarkamon::TarkamonClient::User()->Inventory.erase("sticker");
  Build();
  auto* tab = panel->menu_InventorySticker;
  EXPECT_EQ(TextOf(tab->itemCount->GetNode()), "۰");
  // Without stickers no empty places are made either, rather than eight of them.
  EXPECT_TRUE(tab->emptyStickers.empty());
  EXPECT_TRUE(tab->stickers.empty());
}

// --- Against the real backend

TEST_F(InventoryTest, ChoosingACastleReachesTheBackendTheSessionAndTheCache) {
  // The server has to run before the guest can sign in, and the sign-in yields the id that the
  // grant below needs.
  StartBackend();
  const std::string me = SignInGuest("inventory-device");
  // A second castle to choose: the starter kit has one.
  server->Players().GrantChest(me, "rare", "castle_2", 0, 0);
  // The grant changed only the server's records. Without this copy the session store would lack
  // castle_2, and Build would make no tile for it.
  Tarkamon::TarkamonClient::SetInventory(server->Players().GetInventory(me));
  Build();
  auto* castles = panel->menu_InventoryCastles;
  ASSERT_EQ(castles->selectedID, "castle_1");
  Tap(TapTarget(TileOf(castles, "castle_2")));
  ASSERT_TRUE(preview->GetNode()->ActiveSelf());
  harness.RunSeconds(0.6);
  preview->chchoiceButton->Press();
  // No frame has run since the press, so the request is still open and the refusals below can be
  // tested.
  EXPECT_TRUE(castles->isSelecting);
  ASSERT_NE(TileOf(castles, "castle_2"), nullptr);
  castles->Preview(TileOf(castles, "castle_2"), "قلعه");  // refused while the choice is in flight
  // The one event is from the tap that opened the preview; the refused call must add none.
  EXPECT_EQ(CountEvent("Navigation:AssetsPanel:CastlesTab:PreviewItem:castle_2"), 1u);
  castles->Init();  // and so is a rebuild
  // The two tiles stay as they were while the choice is in flight.
  EXPECT_EQ(castles->Tiles().size(), 2u);
  ASSERT_TRUE(Until([&] { return !castles->isSelecting; }));
  EXPECT_EQ(castles->selectedID, "castle_2");
  // Counts the marked tiles, so that an old choice left marked beside the new one would show up as
  // 2.
  int marked = 0;
  for (Tile* t : castles->Tiles()) marked += t->IsSelected;
  EXPECT_EQ(marked, 1);
  const auto stored = server->Players().GetInventory(me);
  // Checks each castle both ways: castle_2 must be selected and the others must not be.
  for (const auto& item : stored.at("castle")) EXPECT_EQ(item.Selected, item.ProductID == "castle_2") << item.ProductID;
  EXPECT_EQ(Selected("castle"), std::vector<std::string>{"castle_2"});  // what the home page reads
  ASSERT_NE(Tarkamon::PlayerVisualCache::Castle(), nullptr);
  EXPECT_EQ(CountEvent("Navigation:AssetsPanel:CastlesTab:SelectItem:castle_2"), 1u);
  EXPECT_TRUE(preview->GetNode()->ActiveSelf());  // the preview stays open after a choice
}

TEST_F(InventoryTest, EquippingAStickerReachesTheBackend) {
  // No SetInventory here: the stickers are those of the account the backend makes at sign-in.
  StartBackend();
  const std::string me = SignInGuest("sticker-device");  // three equipped, sticker_4 owned
  Build();
  Tap(panel->emojiPanelButton->GetNode());
  harness.RunSeconds(0.4);
  auto* tab = panel->menu_InventorySticker;
  Tap(TapTarget(Sticker("sticker_4")));
  // Three of the eight places are taken, so the sticker is equipped directly, with no waiting and
  // no swap.
  Tap(tab->useButton->GetNode());
  // Asks the server's own records, not the screen or the session, and keeps asking because the
  // request needs some frames to arrive.
  ASSERT_TRUE(Until([&] {
    const auto stored = server->Players().GetInventory(me);
    for (const auto& item : stored.at("sticker"))
      if (item.ProductID == "sticker_4") return item.Selected;
    return false;
  }));
}

}  // namespace
