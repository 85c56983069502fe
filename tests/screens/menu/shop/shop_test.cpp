// The shop page: the order of the column, prices as the player reads them, owned and free items, refusals for too
// little currency (nothing sent, nothing charged), pictures that are missing, and purchases against the real
// backend: the wallet and inventory on the backend and on screen agree, a double tap charges once, and an offer
// priced in money is refused with a message and no charge.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "screens/menu/inventory/inventory_page.hpp"
#include "screens/menu/inventory/inventory_panel.hpp"
#include "screens/menu/inventory/inventory_tabs.hpp"
#include "screens/menu/page_fixture.hpp"
#include "screens/menu/scroll/item_icons.hpp"
#include "screens/menu/scroll/virtual_list.hpp"
#include "screens/menu/shop/shop_item.hpp"
#include "screens/menu/shop/shop_page.hpp"
#include "screens/menu/shop/shop_pages.hpp"
#include "screens/menu/shop/shop_panel.hpp"
#include "server/player/player_store.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/motion/sprite_sheet_player.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/theme.hpp"

namespace {

using Tarkamon::Collection;
using Tarkamon::CollectionList;
using Tarkamon::Menu_ShopPage;
using Tarkamon::Menu_ShopPageproduct;
using Tarkamon::Menu_ShopPanel;
using Tarkamon::Pack;
using Tarkamon::ShopItem;
using Tarkamon::ShopProduct;
using Kind = Tarkamon::menu::ShopRow::Kind;

// Only the fields the tests vary are parameters; title, rarity and a quantity of 1 are fixed.
// Ownership sits on the outer ShopProduct, beside the inner Product that holds the price.
ShopProduct Product(std::string id, std::string category, std::string priceType, int price, bool bought = false) {
  ShopProduct p;
  p.Product.PublicID = std::move(id);
  p.Product.Category = std::move(category);
  p.Product.Title = "کالا";
  p.Product.Rarity = "rare";
  p.Product.PriceType = std::move(priceType);
  p.Product.Price = price;
  p.Product.Quantity = 1;
  p.Bought = bought;
  return p;
}

// Each pack holds two contents, and the second is always gold_500. The first is castle_2 for
// "castle" and flag_3 for any other category, so passing "ruby", say, would pair a flag's id with
// the ruby category. The product page test relies on the castle coming first.
std::shared_ptr<Pack> MakePack(std::string id, std::string priceType, int price, std::string firstCategory) {
  auto pack = std::make_shared<Pack>();
  pack->PublicID = std::move(id);
  pack->Title = "بسته";
  pack->PriceType = std::move(priceType);
  pack->Price = price;
  pack->Rarity = "epic";
  pack->Background = "pack_gold";
  pack->Products = std::vector<Tarkamon::PackProduct>{
      {firstCategory == "castle" ? "castle_2" : "flag_3", firstCategory, false}, {"gold_500", "gold", false}};
  return pack;
}

// Tests set the wallet if they need one, then call Build, then read the panels. The three panel
// pointers stay null until BuildPages has run.
class ShopTest : public menu_test::PageFixture {
 protected:
  // Replaces the client's whole user, not just its balances, so whatever inventory was there goes
  // too. This touches the client alone; no backend is involved.
  void SetWallet(int gold, int ruby) {
    auto user = std::make_shared<Tarkamon::User>();
    user->Account.UserId = "me";
    user->Wallet.Gold = gold;
    user->Wallet.Ruby = ruby;
    Tarkamon::TarkamonClient::SetUser(user);
  }
  // The catalogue has to be with the client before the pages are built, because the tests expect
  // the column filled with no further load. The backend fixture calls BuildPages directly and so
  // leaves the client's own catalogue in place.
  void Build(CollectionList shop) {
    Tarkamon::TarkamonClient::SetShop(std::move(shop));
    BuildPages();
  }
  void BuildPages() {
    Tarkamon::menu::BuildShopPage(page);
    // The inventory is the pager's next page, beside the shop (the shop redraws it after a purchase).
    engine::Node* next = engine::ui::CreateStretched(canvas, "Page1");
    next->transform.localPosition.x += 1080;
    Tarkamon::menu::BuildInventoryPage(next);
    // Made before the controller starts; the refusal test later reaches it through
    // ErrorPanel::Instance().
    engine::CreateNode("ErrorPanel")->AddComponent<Tarkamon::ErrorPanel>();
    StartController();
    // The panels are asked of the controller, so it must have been started first.
    panel = controller->GetPanel<Menu_ShopPanel>();
    offer = controller->GetPanel<Menu_ShopPage>();
    product = controller->GetPanel<Menu_ShopPageproduct>();
    harness.Step();
    harness.Step();
  }
  // Brings a product into view and gives its tile, after its picture had time to load.
  ShopItem* Tile(const std::string& id) {
    // An id that is not in the column gives null, which callers assert on. The tile is looked up
    // only after the scroll and the waits, since rows exist only near the view. Fetch it again
    // after scrolling away or after a rebuild instead of keeping the old pointer.
    if (!panel->ScrollTo(id)) return nullptr;
    harness.Step();
    Settle(10);
    harness.RunSeconds(0.5);
    return panel->TileFor(id);
  }
  Menu_ShopPanel* panel = nullptr;
  Menu_ShopPage* offer = nullptr;
  Menu_ShopPageproduct* product = nullptr;
};

TEST_F(ShopTest, TheColumnHasHeaderPacksThenSectionsInTheirOrder) {
  auto c = std::make_shared<Collection>();
  c->PublicID = "special";
  c->Packs = std::vector<std::shared_ptr<Pack>>{MakePack("p1", "gold", 1500, "flag"),
                                                MakePack("p2", "toman", 100000, "castle")};
  // Flags come first here and are split by the ruby product, yet the column must put ruby before
  // flag and gather both flags in one row. Section order therefore does not follow catalogue
  // order.
  c->Products = std::vector<ShopProduct>{Product("flag_2", "flag", "gold", 200), Product("ruby_10", "ruby", "gold", 90),
                                         Product("flag_4", "flag", "ruby", 20), Product("x_1", "hat", "gold", 10)};
  auto empty = std::make_shared<Collection>();  // no packs or products at all (the backend left them out)
  empty->PublicID = "currency";
  // Installed before Build, because the first warning about the unknown category is raised while
  // the column is built.
  engine::log::CaptureSink log;
  Build({c, empty});
  std::vector<Kind> kinds;
  std::vector<std::string> categories;
  for (const auto& row : panel->Column()) {
    kinds.push_back(row.kind);
    categories.push_back(row.category);
  }
  // The first collection gives rows 0 to 6: header, two packs, then ruby's title and products,
  // then flag's title and products. The empty collection still gives its header, row 7, and "hat"
  // gets no section.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Header, Kind::Pack, Kind::Pack, Kind::Section, Kind::Products,
                                      Kind::Section, Kind::Products, Kind::Header}));
  EXPECT_EQ(categories[3], "ruby");
  EXPECT_EQ(categories[5], "flag");
  EXPECT_EQ(panel->Column()[6].products.size(), 2u);
  // The product of an unknown category is left out, and said so once, however often the column is rebuilt.
  panel->LoadShop();
  // The column has been built twice by now, once in Build and once by LoadShop, so a warning given
  // on each pass would count 2.
  EXPECT_EQ(log.Count(engine::log::Level::Warning, "unknown category \"hat\""), 1);
}

TEST_F(ShopTest, ASwipeBegunOnAPackCardScrollsTheColumn) {
  auto c = std::make_shared<Collection>();
  c->PublicID = "special";
  c->Packs = std::vector<std::shared_ptr<Pack>>{
      MakePack("p1", "gold", 1500, "flag"), MakePack("p2", "gold", 90, "flag"), MakePack("p3", "gold", 70, "castle")};
  c->Products = std::vector<ShopProduct>{Product("flag_2", "flag", "gold", 200), Product("flag_4", "flag", "ruby", 20)};
  Build({c});
  Settle(10);
  engine::Node* card = nullptr;
  // Takes the first packPanel found and ignores later ones.
  for (auto* image : panel->contentPanel->GetComponentsInChildren<engine::Image>(false))
    if (!card && image->GetNode()->Name() == "packPanel") card = image->GetNode();
  ASSERT_NE(card, nullptr);
  auto* content = panel->contentPanel->GetComponent<engine::RectTransform>();
  const float before = content->AnchoredPosition().y;
  // On the card's left, away from its tile: only pictures that take no taps are there.
  engine::Vec2 p = card->GetComponent<engine::RectTransform>()->WorldRect().Center() + engine::Vec2{-250, 0};
  engine::Input::QueueMouseButton(0, true, p);
  harness.Step();
  // Ten moves of 40 carry the pointer 400 units up, one frame for each move so that the drag is
  // seen as it grows. The check below asks for more than 300, which leaves 100 units for whatever
  // the scroll view takes up before it follows.
  for (int i = 0; i < 10; ++i) {
    p.y += 40;
    engine::Input::QueueMouseMove(p);
    harness.Step();
  }
  engine::Input::QueueMouseButton(0, false, p);
  harness.Step();
  EXPECT_GT(content->AnchoredPosition().y, before + 300) << "the column follows the finger";
}

// A pack card says what each content gives: one of a cosmetic, a currency content what the same product gives when
// sold alone, else the amount its id ends with; an id that tells nothing shows no number.
TEST_F(ShopTest, PackCardsShowTheQuantityOfEachContent) {
  auto c = std::make_shared<Collection>();
  c->PublicID = "special";
  auto pack = MakePack("p1", "gold", 1500, "flag");
  // Each content stands for one case. flag_3 is a cosmetic and shows one; gold_500 is also sold
  // alone, so it shows that product's 650; ruby_40 is not sold here, so its id gives 40; gold_bag
  // has neither and shows an empty text.
  pack->Products = std::vector<Tarkamon::PackProduct>{
      {"flag_3", "flag", false}, {"gold_500", "gold", false}, {"ruby_40", "ruby", false}, {"gold_bag", "gold", false}};
  c->Packs = std::vector<std::shared_ptr<Pack>>{pack};
  ShopProduct sold = Product("gold_500", "gold", "toman", 5000);
  sold.Product.Quantity = 650;  // the product's own amount wins over its id
  c->Products = std::vector<ShopProduct>{sold};
  Build({c});
  Settle(10);
  engine::Node* holder = nullptr;
  for (auto* image : panel->contentPanel->GetComponentsInChildren<engine::Image>(false))
    if (!holder && image->GetNode()->Name() == "packPanel") holder = image->GetNode()->Find("holder");
  ASSERT_NE(holder, nullptr);
  const char* expected[] = {"×۱", "×۶۵۰", "×۴۰", ""};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Cell i of the holder belongs to content i, so the expected texts must keep the pack's order.
    auto* count = holder->GetChild(i)->Find("count")->GetComponent<engine::Text>();
    EXPECT_EQ(count->GetText(), expected[i]);
    EXPECT_GE(count->fontSize, Tarkamon::theme::NumberSize);
  }
}

TEST_F(ShopTest, AnEmptyCatalogueShowsAnEmptyShop) {
  // With no collections there is not even a header row, unlike a collection that is present but
  // empty.
  Build({});
  EXPECT_TRUE(panel->Column().empty());
  EXPECT_EQ(panel->list->LiveRows(), 0u);
}

TEST_F(ShopTest, PricesReadInPersianDigitsAndMoneyShowsATenth) {
  // The flag marks a money price: 100000 is divided by ten and reads 10,000, while 1500 in gold is
  // only grouped. Zero is written as a digit, not left blank.
  EXPECT_EQ(ShopItem::PriceText(100000, true), "۱۰,۰۰۰");
  EXPECT_EQ(ShopItem::PriceText(1500, false), "۱,۵۰۰");
  EXPECT_EQ(ShopItem::PriceText(0, false), "۰");
  auto c = std::make_shared<Collection>();
  c->Packs = std::vector<std::shared_ptr<Pack>>{MakePack("p_toman", "toman", 100000, "flag")};
  // The price type decides what is free, not the amount: flag_2 costs 0 gold and shows a zero,
  // while flag_6 has type "free" and hides its price of 50. flag_4 is owned, and its mark replaces
  // the price of 200.
  c->Products = std::vector<ShopProduct>{Product("flag_2", "flag", "gold", 0), Product("flag_6", "flag", "free", 50),
                                         Product("flag_4", "flag", "gold", 200, true)};
  SetWallet(0, 0);
  Build({c});
  ShopItem* pack = Tile("p_toman");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(TextOf(pack->price->GetNode()), "۱۰,۰۰۰");
  EXPECT_EQ(pack->priceImage->sprite, panel->tomanImage);
  ShopItem* zero = Tile("flag_2");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(TextOf(zero->price->GetNode()), "۰");
  // No scroll here or for flag_4: both are read while the row brought in for flag_2 is still live.
  // More products ahead of them could break that, and Tile would then be needed.
  ShopItem* free = panel->TileFor("flag_6");
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->freeImage->GetNode()->ActiveSelf());
  EXPECT_FALSE(free->price->GetNode()->ActiveSelf());
  ShopItem* owned = panel->TileFor("flag_4");
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(owned->Bought());
  EXPECT_TRUE(owned->boughtImage->GetNode()->ActiveSelf());
  EXPECT_FALSE(owned->price->GetNode()->ActiveSelf());
}

TEST_F(ShopTest, AnOwnedFlagOpensItsPageWithTheOwnedMarkAndNoBuyButton) {
  auto c = std::make_shared<Collection>();
  c->Products = std::vector<ShopProduct>{Product("flag_4", "flag", "gold", 200, true)};
  // 5000 gold easily covers the price of 200, so the missing buy button can only come from
  // ownership.
  SetWallet(5000, 0);
  Build({c});
  ShopItem* owned = Tile("flag_4");
  ASSERT_NE(owned, nullptr);
  Tap(owned->button->GetNode());
  EXPECT_TRUE(product->GetNode()->ActiveSelf());
  EXPECT_FALSE(product->actionButton->GetNode()->ActiveSelf());
  EXPECT_TRUE(product->boughtImage->GetNode()->ActiveSelf());
}

TEST_F(ShopTest, TooLittleGoldTellsThePlayerAndSendsNothing) {
  auto c = std::make_shared<Collection>();
  c->Products =
      std::vector<ShopProduct>{Product("flag_2", "flag", "gold", 200), Product("ruby_50", "ruby", "ruby", 30)};
  // Both balances fall short: 150 gold against 200, and 10 ruby against 30. The 150 gold would
  // cover the second price, so comparing it with the wrong currency would let that purchase
  // through and fail the test.
  SetWallet(150, 10);
  Build({c});
  ShopItem* flag = Tile("flag_2");
  ASSERT_NE(flag, nullptr);
  Tap(flag->button->GetNode());
  ASSERT_TRUE(product->GetNode()->ActiveSelf());
  // Gives the page time to settle before its button is tapped.
  harness.RunSeconds(0.6);
  Tap(product->actionButton->GetNode());
  EXPECT_EQ(panel->PurchaseRequests(), 0u);
  // The event's last part is the category, an underscore and the id, hence "flag" twice. The click
  // on purchase is counted as well, although the purchase is refused.
  EXPECT_EQ(CountEvent("Navigation:NoCoinPanel:InShop:flag_flag_2"), 1u);
  EXPECT_EQ(CountEvent("Navigation:SpecialOffer:flag_2:ClickOnPurchase"), 1u);
  EXPECT_EQ(Tarkamon::TarkamonClient::User()->Wallet.Gold, 150);
  EXPECT_TRUE(product->GetNode()->ActiveSelf());  // the page stays; nothing changed
  // The first page has to be closed before the next tile is tapped. Ruby products open the offer
  // page, while flags open the product page.
  controller->CloseView<Menu_ShopPageproduct>();

  ShopItem* ruby = Tile("ruby_50");
  ASSERT_NE(ruby, nullptr);
  Tap(ruby->button->GetNode());
  ASSERT_TRUE(offer->GetNode()->ActiveSelf());
  harness.RunSeconds(0.6);
  Tap(offer->actionButton->GetNode());
  EXPECT_EQ(panel->PurchaseRequests(), 0u);
  EXPECT_EQ(CountEvent("Navigation:NoGemPanel:InShop:ruby_ruby_50"), 1u);
}

TEST_F(ShopTest, AMissingPictureShowsThePlaceholderAndIsLoggedOnce) {
  auto c = std::make_shared<Collection>();
  std::vector<ShopProduct> many;
  many.push_back(Product("flag_404", "flag", "gold", 10));
  // The filler makes the column long enough for its end to lie far from flag_404, so that
  // scrolling there drops the first row.
  for (int i = 0; i < 30; ++i) many.push_back(Product("flag_1", "flag", "gold", 10));
  c->Products = many;
  engine::log::CaptureSink log;
  Build({c});
  ShopItem* missing = Tile("flag_404");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->image->sprite, Tarkamon::theme::art::MissingPicture());
  EXPECT_FALSE(TextOf(missing->title->GetNode()).empty());  // title and price still shown
  panel->list->ScrollToIndex(panel->Column().size() - 1);   // away, and back: the row is made again
  Settle(5);
  // The tile was built a second time and met the missing picture again; the count below must still
  // be 1.
  ASSERT_NE(Tile("flag_404"), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Warning, "no picture for flag \"flag_404\""), 1);
}

TEST_F(ShopTest, TheProductPageShowsOnlyTheLastStickerAndACastlePackAtItsLargerSize) {
  auto c = std::make_shared<Collection>();
  c->Packs = std::vector<std::shared_ptr<Pack>>{MakePack("p_castle", "gold", 900, "castle")};
  c->Products = std::vector<ShopProduct>{Product("sticker_1", "sticker", "gold", 10),
                                         Product("sticker_2", "sticker", "gold", 10)};
  SetWallet(0, 0);
  Build({c});
  engine::Node* picture = product->productImage->GetNode();
  // A node asked to be destroyed can still be listed among the children, so only those not on
  // their way out are counted.
  auto live = [&] {
    std::vector<std::string> names;
    for (const auto& child : picture->Children())
      if (!child->DestroyRequested()) names.push_back(child->Name());
    return names;
  };
  panel->OnClickedProduct(c->Products->at(0), nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return live().size() == 1; }));
  // The second sticker is opened without closing the page, so its display must replace the first
  // one and not join it.
  panel->OnClickedProduct(c->Products->at(1), nullptr, nullptr);
  ASSERT_TRUE(Until([&] { return live().size() == 1 && live()[0] == "sticker_2_shop"; }));
  // Some more frames, so that a late arrival of the first sticker's display would show up in the
  // check below.
  Settle(5);
  EXPECT_EQ(live(), std::vector<std::string>{"sticker_2_shop"});

  controller->CloseView<Menu_ShopPageproduct>();
  panel->OnClickedPack(*c->Packs->at(0), nullptr, nullptr);
  harness.RunSeconds(0.6);
  // A castle pack's picture is drawn at one and a half times its size, and the sticker display of
  // the earlier product must be gone.
  EXPECT_NEAR(picture->transform.localScale.x, 1.5f, 1e-3);
  EXPECT_TRUE(live().empty());
  // A purchase is made under the pack's own id, while the category comes from the castle that
  // MakePack puts first.
  EXPECT_EQ(product->buyId, "p_castle");
  EXPECT_EQ(product->category, "castle");
}

// --- Against the real backend

class ShopBackendTest : public ShopTest {
 protected:
  void SetUp() override {
    // The order matters: signing in needs the running backend, and the pages are built for the
    // signed-in player. The id kept in `me` is the key for reading the wallet and inventory on the
    // server's side.
    StartBackend();
    me = SignInGuest("shop-device");
    BuildPages();
  }
  // Opens a product's page by tapping its tile, waits for the picture to settle and taps "buy" `taps` times.
  template <class Page>
  void BuyFromPage(const std::string& id, Page* page, int taps = 1) {
    ShopItem* tile = Tile(id);
    // A failed assertion leaves only this helper; the calling test runs on, so its later checks
    // may fail as well.
    ASSERT_NE(tile, nullptr) << id;
    Tap(tile->button->GetNode());
    ASSERT_TRUE(page->GetNode()->ActiveSelf());
    harness.RunSeconds(0.6);
    // The taps follow one another without waiting for the backend's reply, which is what the
    // double tap test depends on.
    for (int i = 0; i < taps; ++i) Tap(page->actionButton->GetNode());
  }
  std::string me;
};

TEST_F(ShopBackendTest, BuyingWithGoldChargesTheWalletAndTheScreenAgreesWithTheBackend) {
  // Read from the server and not from the client, so that the charge is measured where it is made.
  const int before = server->Players().GetWallet(me).Gold;
  // flag_2 costs 300 in the shipped catalogue; with less gold the purchase would be refused before
  // any request and the wait below would run out.
  ASSERT_GE(before, 300);
  auto* inventory = controller->GetPanel<Tarkamon::Menu_InventoryPanel>();
  const size_t inventoryLoads = inventory->Loads();
  // A rise in the rebuild count marks the end of the whole purchase, as the shop is redrawn after
  // its catalogue is fetched again. It has to be noted before the tap.
  const size_t rebuilds = panel->Rebuilds();
  BuyFromPage("flag_2", product);
  ASSERT_TRUE(Until([&] { return panel->Rebuilds() > rebuilds; }));
  const auto wallet = server->Players().GetWallet(me);
  EXPECT_EQ(wallet.Gold, before - 300);
  EXPECT_EQ(Tarkamon::TarkamonClient::User()->Wallet.Gold, wallet.Gold);
  EXPECT_EQ(Tarkamon::TarkamonClient::User()->Inventory, server->Players().GetInventory(me));
  bool owns = false;
  const auto stored = server->Players().GetInventory(me);
  for (const auto& item : stored.at("flag")) owns = owns || item.ProductID == "flag_2";
  EXPECT_TRUE(owns);
  EXPECT_FALSE(product->GetNode()->ActiveSelf());  // the page closed
  // Exactly one more load: the inventory page is refreshed by the purchase, but not once for each
  // reply.
  EXPECT_EQ(inventory->Loads(), inventoryLoads + 1);
  Settle(5);
  // Looked up afresh, since the rebuild may have replaced the tile that was tapped.
  ShopItem* tile = Tile("flag_2");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->Bought());  // redrawn from the re-fetched catalogue
  Settle(20);
  EXPECT_NE(inventory->menu_InventoryFlag->GetNode()->Find("Grid/content/InventoryItem_flag_2"), nullptr);
}

TEST_F(ShopBackendTest, AfterAGrantedPurchaseWalletInventoryAndCatalogueAreFetchedInThatOrder) {
  // Started after SetUp, so the requests made while signing in are not among the captured paths.
  engine::log::CaptureSink log;
  const size_t rebuilds = panel->Rebuilds();
  BuyFromPage("flag_6", product);
  ASSERT_TRUE(Until([&] { return panel->Rebuilds() > rebuilds; }));
  std::vector<std::string> paths;
  for (const auto& line : log.Messages(engine::log::Level::Info)) {
    const auto at = line.find("path=");
    if (line.find("[http]") == std::string::npos || at == std::string::npos) continue;
    // Skips the five characters of "path=" and stops before the next space. With "path=" at 10 and
    // the space at 22 the length is 22 - 10 - 5 = 7, which fits "/wallet". If no space follows,
    // the length becomes huge and substr stops at the end of the line.
    paths.push_back(line.substr(at + 5, line.find(' ', at) - at - 5));
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/shop/validate", "/wallet", "/inventory", "/shop"}));
}

TEST_F(ShopBackendTest, ADoubleTapOnBuySendsOneRequestAndChargesOnce) {
  const int before = server->Players().GetWallet(me).Gold;
  const size_t rebuilds = panel->Rebuilds();
  BuyFromPage("flag_2", product, 2);
  // Checked at once, before any reply is waited for, and again after the purchase has settled, so
  // a second request held back until later would be caught too.
  EXPECT_EQ(panel->PurchaseRequests(), 1u);
  ASSERT_TRUE(Until([&] { return panel->Rebuilds() > rebuilds; }));
  Settle(10);
  EXPECT_EQ(panel->PurchaseRequests(), 1u);
  // One charge of 300; a second would leave the wallet 600 lower.
  EXPECT_EQ(server->Players().GetWallet(me).Gold, before - 300);
}

TEST_F(ShopBackendTest, AnOfferInMoneyIsRefusedWithAMessageAndNothingCharged) {
  const auto before = server->Players().GetWallet(me);
  BuyFromPage("ruby_10", offer);
  // Unlike too little gold, a money price is not refused on the client: one request goes out and
  // the message follows it.
  EXPECT_EQ(panel->PurchaseRequests(), 1u);
  auto* errors = Tarkamon::ErrorPanel::Instance();
  ASSERT_NE(errors, nullptr);
  // Nothing is bought, so this test waits for the message and not for a rebuild of the shop.
  ASSERT_TRUE(Until([&] { return errors->IsShown(); }));
  EXPECT_EQ(errors->Message(), Menu_ShopPanel::kMoneyRefused);
  EXPECT_EQ(server->Players().GetWallet(me), before);
  EXPECT_TRUE(offer->GetNode()->ActiveSelf());  // nothing was bought: the page stays
}

TEST_F(ShopBackendTest, TakingAFreeItemSendsTheRequestWithoutABalanceCheck) {
  const auto before = server->Players().GetWallet(me);
  const size_t rebuilds = panel->Rebuilds();
  BuyFromPage("sticker_8", product);
  ASSERT_TRUE(Until([&] { return panel->Rebuilds() > rebuilds; }));
  // The whole wallet is compared, so a change in either currency would be noticed.
  EXPECT_EQ(server->Players().GetWallet(me), before);
  bool owns = false;
  for (const auto& item : Tarkamon::TarkamonClient::User()->Inventory["sticker"])
    owns = owns || item.ProductID == "sticker_8";
  EXPECT_TRUE(owns);
}

}  // namespace

// The catalogue the game ships, row by row as the player scrolls it: every header carries its title, and no
// header, pack or tile falls back to the missing-picture placeholder.
TEST_F(ShopBackendTest, EveryRowOfTheShippedShopHasItsPicturesAndEveryHeaderItsTitle) {
  // Dropped first so that the count of missing icons at the end speaks for this walk through the
  // column, not for earlier tests.
  Tarkamon::menu::ForgetItemIcons();
  const auto missing = Tarkamon::theme::art::MissingPicture();
  // A missing component, an empty sprite and the placeholder all count as not showing a picture.
  auto shows = [&](engine::Image* image) { return image && image->sprite && image->sprite != missing; };
  const auto& column = panel->Column();
  ASSERT_FALSE(column.empty());
  size_t headers = 0, packs = 0, tiles = 0;
  for (size_t i = 0; i < column.size(); ++i) {
    // The list keeps only rows near the view, so each one is scrolled to and given time to load
    // its pictures before it is looked up.
    panel->list->ScrollToIndex(i);
    harness.Step();
    Settle(10);
    harness.RunSeconds(0.5);
    engine::Node* row = panel->list->RowFor(i);
    ASSERT_NE(row, nullptr) << "row " << i;
    switch (column[i].kind) {
      case Kind::Header: {
        ++headers;
        engine::Node* plate = row->Find("headerPanel/titlePlate");
        ASSERT_NE(plate, nullptr);
        EXPECT_TRUE(plate->ActiveInHierarchy()) << column[i].collection->PublicID;
        EXPECT_FALSE(TextOf(plate->Find("Title")).empty()) << column[i].collection->PublicID;
        EXPECT_TRUE(shows(row->Find("headerPanel/image")->GetComponent<engine::Image>()))
            << column[i].collection->PublicID;
        break;
      }
      case Kind::Pack: {
        ++packs;
        auto* tile = row->GetComponentInChildren<ShopItem>(true);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(shows(tile->image)) << column[i].pack->PublicID;
        engine::Node* holder = row->Find("packPanel/holder");
        const auto& contents = *column[i].pack->Products;
        // Cells that are not active are passed over. An active one must have a content at the same
        // index, which is asserted before that content is read.
        for (size_t s = 0; s < holder->ChildCount(); ++s)
          if (holder->GetChild(s)->ActiveSelf()) {
            engine::Node* cell = holder->GetChild(s);
            // A sticker shows its animated display, at the shop's scale; the others their picture.
            engine::Node* display = cell->Find("stickerDisplay");
            ASSERT_LT(s, contents.size());
            if (contents[s].Category == "sticker") {
              ASSERT_NE(display, nullptr) << column[i].pack->PublicID << " content " << s;
              EXPECT_NE(display->GetComponentInChildren<Tarkamon::SpriteSheetPlayer>(true), nullptr);
              auto* frame = display->GetComponentInChildren<engine::Image>(true);
              EXPECT_TRUE(shows(frame));
              EXPECT_FLOAT_EQ(display->transform.localScale.x, 2);
              // Inside the card, and its raster is not enlarged at the reference size.
              const float drawn = 2 * frame->GetNode()->GetComponent<engine::RectTransform>()->Width();
              const engine::Rect shown = frame->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
              const engine::Rect card = row->Find("packPanel")->GetComponent<engine::RectTransform>()->WorldRect();
              // The rectangles are upright, so two opposite corners inside the card put the whole
              // frame inside it.
              EXPECT_TRUE(card.Contains(shown.Min()) && card.Contains(shown.Max()));
              // The check above only records a failure and goes on, so a null sprite can still
              // reach this point.
              if (frame->sprite) {
                EXPECT_GE(frame->sprite->PixelSize().x, drawn);
              }
            } else {
              EXPECT_EQ(display, nullptr);
              EXPECT_TRUE(shows(cell->GetComponent<engine::Image>())) << column[i].pack->PublicID << " content " << s;
            }
          }
        break;
      }
      case Kind::Products:
        for (ShopItem* tile : row->GetComponentsInChildren<ShopItem>(false)) {
          ++tiles;
          EXPECT_TRUE(shows(tile->image)) << tile->GetNode()->Name();
        }
        break;
      case Kind::Section:
        EXPECT_FALSE(TextOf(row->Find("section/Title")).empty());
        break;
    }
  }
  // Without these counts a column lacking one of these kinds of row would pass, as its checks
  // would never run.
  EXPECT_GT(headers, 0u);
  EXPECT_GT(packs, 0u);
  EXPECT_GT(tiles, 0u);
  EXPECT_EQ(Tarkamon::menu::MissingIconCount(), 0u);
}
