#include "net/rest/cache/cache_manager.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/time/clock.hpp"

namespace {

using namespace std::chrono_literals;
using Tarkamon::CacheManager;

class CacheManagerTest : public ::testing::Test {
 protected:
  engine::VirtualClock clock;
  void SetUp() override {
    engine::SetClock(&clock);
    CacheManager::ClearAll();
  }
  void TearDown() override {
    CacheManager::ClearAll();
    engine::SetClock(nullptr);
  }
  void Pass(std::chrono::system_clock::duration d) { clock.SetUtc(clock.UtcNow() + d); }
};

TEST_F(CacheManagerTest, FreshItemIsReturnedUntilItExpiresThenRemoved) {
  CacheManager::Set<std::vector<int>>("inventory", {1, 2, 3}, 2min);
  std::vector<int> out;
  EXPECT_TRUE(CacheManager::TryGet("inventory", out));
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));

  Pass(2min);  // exactly at the expiry: not yet later than it
  EXPECT_TRUE(CacheManager::TryGet("inventory", out));

  Pass(1ms);
  EXPECT_FALSE(CacheManager::TryGet("inventory", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(CacheManager::Contains("inventory"));
}

TEST_F(CacheManagerTest, ZeroDurationExpiresAsSoonAsTimeMoves) {
  CacheManager::Set<int>("shop", 5, 0min);
  Pass(1ns);
  int out = 9;
  EXPECT_FALSE(CacheManager::TryGet("shop", out));
  EXPECT_EQ(out, 0);
}

TEST_F(CacheManagerTest, MissingKeyGivesTheEmptyValue) {
  std::string out = "stale";
  EXPECT_FALSE(CacheManager::TryGet("nothing", out));
  EXPECT_EQ(out, "");
}

TEST_F(CacheManagerTest, AnotherTypeCountsAsMissingAndRemovesTheItem) {
  CacheManager::Set<int>("leaderboard", 42, 2min);
  std::string asText = "x";
  EXPECT_FALSE(CacheManager::TryGet("leaderboard", asText));
  EXPECT_EQ(asText, "");
  EXPECT_FALSE(CacheManager::Contains("leaderboard"));
  int asInt = 0;
  EXPECT_FALSE(CacheManager::TryGet("leaderboard", asInt));
}

TEST_F(CacheManagerTest, SetUnderAnExistingKeyWithAnotherTypeReplacesIt) {
  CacheManager::Set<int>("k", 1, 2min);
  CacheManager::Set<std::string>("k", "two", 2min);
  std::string out;
  EXPECT_TRUE(CacheManager::TryGet("k", out));
  EXPECT_EQ(out, "two");
  EXPECT_EQ(CacheManager::Count(), 1u);
}

TEST_F(CacheManagerTest, ClearExpiredRemovesOnlyExpiredItems) {
  CacheManager::Set<int>("short", 1, 1min);
  CacheManager::Set<int>("long", 2, 10min);
  CacheManager::Set<int>("also-short", 3, 30s);
  Pass(90s);
  CacheManager::ClearExpired();
  EXPECT_EQ(CacheManager::Count(), 1u);
  int out = 0;
  EXPECT_TRUE(CacheManager::TryGet("long", out));
  EXPECT_EQ(out, 2);
}

TEST_F(CacheManagerTest, ClearAllEmptiesTheCache) {
  CacheManager::Set<int>("a", 1, 10min);
  CacheManager::Set<int>("b", 2, 10min);
  CacheManager::ClearAll();
  EXPECT_EQ(CacheManager::Count(), 0u);
}

}  // namespace
