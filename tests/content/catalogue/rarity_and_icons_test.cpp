#include <gtest/gtest.h>

#include "content/catalogue/icon_manager.hpp"
#include "content/catalogue/rarity_manager.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "support/engine_harness.hpp"

using namespace Tarkamon;
using engine::log::CaptureSink;
using engine::log::Level;

namespace {
engine::SpritePtr Named(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}
}  // namespace

TEST(RarityManager, GivesTheFrameOfAnExactRarityWordOnly) {
  testing_support::EngineHarness h;
  auto* rm = engine::CreateNode("Rarity")->AddComponent<RarityManager>();
  rm->rarityNone = Named("none");
  rm->rarityBase = Named("base");
  rm->rarityGood = Named("good");
  rm->rarityRare = Named("rare");
  rm->rarityEpic = Named("epic");
  for (const char* word : {"none", "base", "good", "rare", "epic"}) {
    ASSERT_TRUE(rm->GetRarity(word)) << word;
    EXPECT_EQ(rm->GetRarity(word)->name, word);
  }
  for (const char* word : {"Rare", "RARE", "", " rare", "rare ", "legendary"})
    EXPECT_EQ(rm->GetRarity(word), nullptr) << word;
  EXPECT_EQ(RarityManager::Instance(), rm);
}

TEST(IconManager, BuildsItsMapAtStartKeepingTheFirstOfARepeatedId) {
  testing_support::EngineHarness h;
  CaptureSink logs;
  auto* im = engine::CreateNode("Tiles")->AddComponent<IconManager>();
  im->iconList = {{"ریاضی", Named("math")}, {"", Named("blank")}, {"ریاضی", Named("second")}, {"2", Named("two")}};
  h.Step();  // Start
  EXPECT_EQ(im->Dictionary().size(), 2u);
  ASSERT_TRUE(im->GetIcon("ریاضی"));
  EXPECT_EQ(im->GetIcon("ریاضی")->name, "math");
  EXPECT_EQ(im->GetIcon("2")->name, "two");
  EXPECT_EQ(logs.Count(Level::Warning, "هشدار: آیدی تکراری پیدا شد: ریاضی. فقط اولین مورد ذخیره شد."), 1);
}

TEST(IconManager, AMissingIdLogsAndAnEmptyIdIsQuiet) {
  testing_support::EngineHarness h;
  CaptureSink logs;
  auto* im = engine::CreateNode("Tiles")->AddComponent<IconManager>();
  im->iconList = {{"1", Named("one")}};
  h.Step();
  EXPECT_EQ(im->GetIcon(""), nullptr);
  EXPECT_TRUE(logs.Entries().empty());
  EXPECT_EQ(im->GetIcon("تاریخ"), nullptr);
  EXPECT_EQ(logs.Count(Level::Error, "آیکونی با آیدی 'تاریخ' پیدا نشد!"), 1);
}
