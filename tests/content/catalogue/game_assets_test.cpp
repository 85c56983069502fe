// The game's own content, loaded the way the game loads it: every product id the stand-in backend can send has a
// descriptor whose pictures and templates load.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/icon_manager.hpp"
#include "content/catalogue/item_categories.hpp"
#include "content/catalogue/rarity_manager.hpp"
#include "content/topics/question_topics.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/store/paths.hpp"
#include "support/engine_harness.hpp"

using namespace Tarkamon;

namespace {

// (category, product id) of everything the backend's catalogue can put on the wire: items, the starter inventory,
// pack contents, and the background pictures of packs and collections.
std::set<std::pair<std::string, std::string>> BackendIds() {
  std::ifstream in(engine::paths::AssetsDirectory() / "catalogue" / "catalogue.json");
  EXPECT_TRUE(in) << "the shared catalogue file is missing";
  nlohmann::json doc = nlohmann::json::parse(in);
  std::map<std::string, std::string> categoryOf;
  std::set<std::pair<std::string, std::string>> ids;
  auto text = [](const nlohmann::json& j, const char* member) { return j.at(member).get<std::string>(); };
  for (const auto& item : doc.at("items")) {
    categoryOf[text(item, "public_id")] = text(item, "category");
    ids.insert({text(item, "category"), text(item, "public_id")});
  }
  for (const char* list : {"selected", "owned"})
    for (const auto& entry : doc.at("starter").value(list, nlohmann::json::array())) {
      const std::string id = entry.get<std::string>();
      EXPECT_TRUE(categoryOf.count(id)) << "starter item " << id << " is not in the items";
      ids.insert({categoryOf[id], id});
    }
  for (const auto& collection : doc.at("collections")) {
    ids.insert({"background", "background_" + text(collection, "public_id")});
    for (const auto& pack : collection.value("packs", nlohmann::json::array())) {
      ids.insert({"background", "background_" + text(pack, "background")});
      for (const auto& product : pack.at("products"))
        ids.insert({text(product, "category"), text(product, "public_id")});
    }
    for (const auto& entry : collection.value("products", nlohmann::json::array()))
      ids.insert({text(entry.at("product"), "category"), text(entry.at("product"), "public_id")});
  }
  return ids;
}

bool KindMatches(const std::string& category, const engine::content::Asset* a) {
  if (category == "flag") return dynamic_cast<const FlagSO*>(a);
  if (category == "flag_base") return dynamic_cast<const FlagBaseSO*>(a);
  if (category == "castle") return dynamic_cast<const CastleSO*>(a);
  if (category == "sticker") return dynamic_cast<const StickerSO*>(a);
  if (category == "gold") return dynamic_cast<const GoldSO*>(a);
  if (category == "ruby") return dynamic_cast<const RubySO*>(a);
  if (category == "background") return dynamic_cast<const BackgroundSO*>(a);
  return false;
}

bool Drawable(const engine::SpritePtr& s) { return s && !s->Missing() && s->rect.width > 0; }

class GameAssetsTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness h;
  void SetUp() override {
    engine::content::InstallLoader(nullptr);  // the default loader over the game's assets
    GameData::UnloadAll();
  }
  void TearDown() override {
    GameData::UnloadAll();
    engine::content::InstallLoader(nullptr);
  }
};

}  // namespace

TEST_F(GameAssetsTest, EveryProductIdTheBackendCanSendHasItsAsset) {
  auto ids = BackendIds();
  ASSERT_GT(ids.size(), 30u);
  std::vector<std::pair<std::string, engine::Task<std::shared_ptr<engine::content::Asset>>>> loads;
  for (const auto& [category, id] : ids) {
    ASSERT_FALSE(ItemCategories::Folder(category).empty()) << category << " " << id;
    loads.emplace_back(category + "/" + id, GameData::Get(category, id));
  }
  ASSERT_TRUE(h.RunUntil(
      [&] {
        for (auto& [_, t] : loads)
          if (!t.Done()) return false;
        return true;
      },
      5000, -1, 1));
  auto it = ids.begin();
  for (auto& [name, task] : loads) {
    const std::string category = (it++)->first;
    auto asset = task.Result();
    ASSERT_TRUE(asset) << name;
    EXPECT_TRUE(KindMatches(category, asset.get())) << name;
    if (auto* reward = dynamic_cast<IRewardItem*>(asset.get())) {
      EXPECT_TRUE(Drawable(reward->RewardIcon())) << name;
    } else {
      auto* bg = dynamic_cast<BackgroundSO*>(asset.get());
      ASSERT_TRUE(bg) << name;
      EXPECT_TRUE(Drawable(bg->Bg)) << name;
    }
    if (auto* f = dynamic_cast<FlagSO*>(asset.get())) {
      EXPECT_TRUE(f->Template && f->ShopTemplate) << name;
    }
    if (auto* f = dynamic_cast<FlagBaseSO*>(asset.get())) {
      EXPECT_TRUE(f->Template && f->ShopTemplate) << name;
    }
    if (auto* c = dynamic_cast<CastleSO*>(asset.get())) {
      EXPECT_TRUE(c->Template && c->ShopTemplate) << name;
    }
    if (auto* g = dynamic_cast<GoldSO*>(asset.get())) {
      EXPECT_TRUE(g->GoldTemplate && g->ShopTemplate) << name;
    }
    if (auto* r = dynamic_cast<RubySO*>(asset.get())) {
      EXPECT_TRUE(r->RubyTemplate && r->ShopTemplate) << name;
    }
    if (auto* s = dynamic_cast<StickerSO*>(asset.get())) {
      ASSERT_TRUE(s->StickerTemplate && s->ShopTemplate) << name;
      // Stickers are animated: the floating sticker and the inventory tile have frames.
      EXPECT_GE(s->StickerTemplate->Root().frames.size(), 2u) << name;
      ASSERT_FALSE(s->ShopTemplate->Root().children.empty()) << name;
      EXPECT_GE(s->ShopTemplate->Root().children[0].frames.size(), 2u) << name;
    }
  }
}

TEST_F(GameAssetsTest, TextStickersExistForTheStickerPanel) {
  std::vector<engine::Task<std::shared_ptr<StickerSO>>> loads;
  for (int k = 1; k <= 8; ++k) loads.push_back(GameData::Get<StickerSO>("text_sticker_" + std::to_string(k)));
  ASSERT_TRUE(h.RunUntil(
      [&] {
        for (auto& t : loads)
          if (!t.Done()) return false;
        return true;
      },
      5000, -1, 1));
  for (auto& t : loads) {
    auto sticker = t.Result();
    ASSERT_TRUE(sticker);
    EXPECT_TRUE(Drawable(sticker->Icon)) << sticker->Name();
    ASSERT_TRUE(sticker->StickerTemplate);
    EXPECT_FALSE(sticker->StickerTemplate->Root().text.empty()) << sticker->Name();
    // The Persian words are drawn: some pixels are dark text on the white bubble.
    const auto& px = sticker->Icon->texture->GetPixels();
    int dark = 0;
    for (size_t i = 0; i + 3 < px.rgba.size(); i += 4) dark += px.rgba[i] < 80 && px.rgba[i + 3] > 200 ? 1 : 0;
    EXPECT_GT(dark, 50) << sticker->Name();
  }
}

TEST_F(GameAssetsTest, EveryRarityHasAFrame) {
  auto* rm = engine::CreateNode("Rarity")->AddComponent<RarityManager>();
  rm->LoadDefaultFrames();
  ASSERT_TRUE(h.RunUntil([&] { return rm->rarityEpic != nullptr; }, 5000, -1, 1));
  for (auto word : Rarities::All()) EXPECT_TRUE(Drawable(rm->GetRarity(word))) << word;
}

TEST_F(GameAssetsTest, EveryTopicOfTheTableAndEveryDifficultyHasATileIcon) {
  auto list = IconManager::LoadDefaultIconList();
  ASSERT_TRUE(h.RunUntil([&] { return list.Done(); }, 5000, -1, 1));
  auto* im = engine::CreateNode("Tiles")->AddComponent<IconManager>();
  im->iconList = list.Result();
  h.Step();
  for (const auto& [word, english] : QuestionTopics::Table()) {
    EXPECT_TRUE(Drawable(im->GetIcon(word))) << english;
  }
  for (const char* level : {"1", "2", "3"}) EXPECT_TRUE(Drawable(im->GetIcon(level))) << level;
  // Spellings with spaces and joiners reduce to a table topic, and share its picture.
  for (const auto& [word, icon] : im->Dictionary()) {
    if (word.size() == 1) continue;
    const std::string key = QuestionTopics::Reduce(word);
    EXPECT_NE(key, "Unknown") << word;
    EXPECT_EQ(icon, im->GetIcon(QuestionTopics::NormalisedKey(word))) << word;
  }
}
