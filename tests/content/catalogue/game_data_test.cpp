#include "content/catalogue/game_data.hpp"

#include <gtest/gtest.h>

#include "content/catalogue/item_categories.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/log/log.hpp"
#include "fake_loader.hpp"
#include "support/engine_harness.hpp"

using namespace Tarkamon;
using catalogue_test::FakeLoaderScope;
using engine::log::CaptureSink;
using engine::log::Level;

namespace {

class GameDataTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness;
  FakeLoaderScope fake;
  CaptureSink logs;

  void SetUp() override { GameData::UnloadAll(); }
  void TearDown() override { GameData::UnloadAll(); }

  auto& Ops() { return fake.loader->ops; }
};

}  // namespace

TEST_F(GameDataTest, TwoRequestsInTheSameFrameShareOneLoad) {
  auto first = GameData::Get<FlagSO>("f12");
  auto second = GameData::Get<FlagSO>("f12");
  ASSERT_EQ(Ops().size(), 1u);
  EXPECT_EQ(Ops()[0]->Key(), "Assets/GameData/Flags/f12.asset");
  EXPECT_FALSE(first.Done());
  EXPECT_FALSE(second.Done());

  auto flag = std::make_shared<FlagSO>();
  Ops()[0]->Succeed(flag);
  ASSERT_TRUE(first.Done() && second.Done());
  EXPECT_EQ(first.Result(), flag);
  EXPECT_EQ(second.Result(), flag);
  // And later requests reuse it without loading again.
  auto third = GameData::Get<FlagSO>("f12");
  ASSERT_TRUE(third.Done());
  EXPECT_EQ(third.Result(), flag);
  EXPECT_EQ(Ops().size(), 1u);
}

TEST_F(GameDataTest, AFailedLoadLeavesNoEntrySoTheNextRequestTriesAgain) {
  auto first = GameData::Get<CastleSO>("c9");
  auto joiner = GameData::Get<CastleSO>("c9");
  Ops()[0]->Fail("no such file");
  ASSERT_TRUE(first.Done() && joiner.Done());
  EXPECT_EQ(first.Result(), nullptr);
  EXPECT_EQ(joiner.Result(), nullptr);
  EXPECT_FALSE(GameData::IsCached("c9"));
  EXPECT_EQ(logs.Count(Level::Error, "Failed to load asset at: Assets/GameData/Castles/c9.asset"), 1);

  auto retry = GameData::Get<CastleSO>("c9");
  ASSERT_EQ(Ops().size(), 2u);
  auto castle = std::make_shared<CastleSO>();
  Ops()[1]->Succeed(castle);
  EXPECT_EQ(retry.Result(), castle);
}

TEST_F(GameDataTest, AnIdCachedAsAnotherKindYieldsNothingWithoutALogOrANewLoad) {
  auto castleTask = GameData::Get<CastleSO>("c1");
  Ops()[0]->Succeed(std::make_shared<CastleSO>());
  ASSERT_TRUE(castleTask.Result());
  logs.Clear();

  auto flag = GameData::Get<FlagSO>("c1");
  ASSERT_TRUE(flag.Done());
  EXPECT_EQ(flag.Result(), nullptr);
  EXPECT_EQ(Ops().size(), 1u);
  EXPECT_TRUE(logs.Entries().empty());
  // The id still holds the castle.
  EXPECT_TRUE(GameData::Get<CastleSO>("c1").Result());
}

TEST_F(GameDataTest, AJoinerOfAnotherKindGetsNothingToo) {
  auto castle = GameData::Get<CastleSO>("x");
  auto flag = GameData::Get<FlagSO>("x");
  Ops()[0]->Succeed(std::make_shared<CastleSO>());
  EXPECT_TRUE(castle.Result());
  EXPECT_EQ(flag.Result(), nullptr);
}

TEST_F(GameDataTest, CategoryWordsAndKindsPickTheFolder) {
  struct Case {
    std::string category;
    std::string key;
  };
  const Case cases[] = {
      {"flag", "Assets/GameData/Flags/i.asset"},
      {"flag_base", "Assets/GameData/FlagBases/i.asset"},
      {"castle", "Assets/GameData/Castles/i.asset"},
      {"sticker", "Assets/GameData/Stickers/i.asset"},
      {"gold", "Assets/GameData/Gold/i.asset"},
      {"ruby", "Assets/GameData/Ruby/i.asset"},
      {"background", "Assets/GameData/Backgrounds/i.asset"},
      {"weapon", "Assets/GameData//i.asset"},  // not in the table: an empty folder part
      {"Flag", "Assets/GameData//i.asset"},
  };
  for (const auto& c : cases) {
    GameData::UnloadAll();
    Ops().clear();
    auto t = GameData::Get(c.category, "i");
    ASSERT_EQ(Ops().size(), 1u) << c.category;
    EXPECT_EQ(Ops()[0]->Key(), c.key) << c.category;
  }
  EXPECT_EQ(GameData::GetTypeFromT<StickerSO>(), "Stickers");
  EXPECT_EQ(GameData::GetTypeFromT<FlagSO>(), "Flags");
  EXPECT_EQ(GameData::GetTypeFromT<CastleSO>(), "Castles");
  EXPECT_EQ(GameData::GetTypeFromT<FlagBaseSO>(), "FlagBases");
  EXPECT_EQ(GameData::GetTypeFromT<BackgroundSO>(), "Backgrounds");
  EXPECT_EQ(GameData::GetTypeFromT<GoldSO>(), "Gold");
  EXPECT_EQ(GameData::GetTypeFromT<RubySO>(), "Ruby");
  EXPECT_EQ(GameData::GetTypeFromT<engine::content::Asset>(), "");
}

TEST_F(GameDataTest, GetByCategoryYieldsWhateverKindWasLoaded) {
  auto t = GameData::Get("sticker", "sticker_1");
  auto sticker = std::make_shared<StickerSO>();
  Ops()[0]->Succeed(sticker);
  EXPECT_EQ(t.Result(), sticker);
  auto* reward = dynamic_cast<IRewardItem*>(t.Result().get());
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->RewardIcon(), sticker->Icon);
}

TEST_F(GameDataTest, AReleasedLoadRaisesToTheCallerLogsAndLeavesNoEntry) {
  auto waiting = GameData::Get<FlagSO>("f1");
  auto joiner = GameData::Get<FlagSO>("f1");
  GameData::Unload("f1");
  EXPECT_TRUE(logs.Contains(Level::Info, "Unloaded asset: f1"));
  ASSERT_TRUE(waiting.Done() && joiner.Done());
  EXPECT_THROW(waiting.Result(), engine::TaskCanceledException);
  EXPECT_THROW(joiner.Result(), engine::TaskCanceledException);
  EXPECT_EQ(logs.Count(Level::Error, "Exception loading f1: The load of Assets/GameData/Flags/f1.asset was released"),
            2);
  EXPECT_FALSE(GameData::IsCached("f1"));
}

TEST_F(GameDataTest, AStaleHandleIsDroppedAndTheIdLoadedAgain) {
  auto first = GameData::Get<FlagSO>("f2");
  Ops()[0]->Succeed(std::make_shared<FlagSO>());
  ASSERT_TRUE(first.Result());
  Ops()[0]->Release();  // someone let go of the load behind the cache's back

  auto again = GameData::Get<FlagSO>("f2");
  ASSERT_EQ(Ops().size(), 2u);
  auto fresh = std::make_shared<FlagSO>();
  Ops()[1]->Succeed(fresh);
  EXPECT_EQ(again.Result(), fresh);
}

TEST_F(GameDataTest, UnloadReleasesOneIdAndUnloadAllEveryId) {
  auto a = GameData::Get<FlagSO>("a");
  auto b = GameData::Get<FlagSO>("b");
  Ops()[0]->Succeed(std::make_shared<FlagSO>());
  Ops()[1]->Succeed(std::make_shared<FlagSO>());
  GameData::Unload("missing");  // nothing cached: nothing happens
  EXPECT_FALSE(logs.Contains("Unloaded asset: missing"));
  EXPECT_EQ(GameData::CacheSize(), 2u);

  GameData::Unload("a");
  EXPECT_TRUE(Ops()[0]->Released());
  EXPECT_FALSE(Ops()[1]->Released());
  EXPECT_EQ(GameData::CacheSize(), 1u);

  GameData::UnloadAll();
  EXPECT_TRUE(Ops()[1]->Released());
  EXPECT_EQ(GameData::CacheSize(), 0u);
  // A later request loads again.
  auto c = GameData::Get<FlagSO>("a");
  EXPECT_EQ(Ops().size(), 3u);
}

TEST_F(GameDataTest, ALateFailureOfAnOlderLoadLeavesTheNewerLoadsEntry) {
  // The first caller retries as soon as its load is released; the joiner of the old load hears of it afterwards.
  engine::Task<std::shared_ptr<FlagSO>> retry;
  auto firstCaller = [&]() -> engine::Task<void> {
    try {
      co_await GameData::Get<FlagSO>("f3");
    } catch (const engine::TaskCanceledException&) {
      retry = GameData::Get<FlagSO>("f3");
    }
  };
  auto first = firstCaller();
  auto joiner = GameData::Get<FlagSO>("f3");
  Ops()[0]->Release();
  ASSERT_TRUE(first.Done() && joiner.Done());
  EXPECT_THROW(joiner.Result(), engine::TaskCanceledException);
  ASSERT_EQ(Ops().size(), 2u);
  EXPECT_TRUE(GameData::IsCached("f3"));
  Ops()[1]->Succeed(std::make_shared<FlagSO>());
  EXPECT_TRUE(retry.Result());
  EXPECT_EQ(Ops().size(), 2u);
}

TEST(ItemCategories, DisplayNamesOfRewardScreens) {
  EXPECT_EQ(ItemCategories::DisplayName("flag"), "پرچم");
  EXPECT_EQ(ItemCategories::DisplayName("flag_base"), "پایه پرچم");
  EXPECT_EQ(ItemCategories::DisplayName("castle"), "قلعه");
  EXPECT_EQ(ItemCategories::DisplayName("sticker"), "اموجک");
  EXPECT_EQ(ItemCategories::DisplayName("gold"), "gold");
  EXPECT_EQ(ItemCategories::DisplayName("ruby"), "ruby");
  EXPECT_EQ(ItemCategories::DisplayName("background"), "background");
  EXPECT_EQ(ItemCategories::DisplayName("hat"), "hat");
  EXPECT_TRUE(Rarities::HasMatchRewardIcon("base"));
  EXPECT_TRUE(Rarities::HasMatchRewardIcon("rare"));
  EXPECT_FALSE(Rarities::HasMatchRewardIcon("epic"));
  EXPECT_FALSE(Rarities::HasMatchRewardIcon("none"));
}
