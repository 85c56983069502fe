#include "engine/store/settings.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/store/paths.hpp"
#include "support/temp_dir.hpp"

using namespace engine;

// The same contract, checked on the memory store and on a real SQLite file.
class KeyValueStoreContract : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "memory")
      store = std::make_unique<MemoryKeyValueStore>();
    else
      store = std::make_unique<SqliteKeyValueStore>(dir.Path() / "settings.db");
  }
  testing_support::TempDir dir;
  std::unique_ptr<KeyValueStore> store;
};

TEST_P(KeyValueStoreContract, MissingKeysGiveTheDefault) {
  EXPECT_FALSE(store->HasKey("music"));
  EXPECT_EQ(store->GetInt("music", 1), 1);
  EXPECT_EQ(store->GetInt("music"), 0);
  EXPECT_EQ(store->GetString("tarkamon_player_token", "none"), "none");
  EXPECT_EQ(store->GetString("tarkamon_player_token"), "");
}

TEST_P(KeyValueStoreContract, EachKeyHoldsOneValueOfOneType) {
  struct Case {
    std::function<void(KeyValueStore&)> set;
    int asInt;
    std::string asString;
  };
  const Case cases[] = {
      {[](KeyValueStore& s) { s.SetString("k", "5"); }, -1, "5"},
      {[](KeyValueStore& s) { s.SetInt("k", 5); }, 5, "default"},
      {[](KeyValueStore& s) {
         s.SetString("k", "5");
         s.SetInt("k", 6);
       },
       6, "default"},
      {[](KeyValueStore& s) {
         s.SetInt("k", 6);
         s.SetString("k", "x");
       },
       -1, "x"},
      {[](KeyValueStore& s) { s.SetInt("k", INT_MAX); }, INT_MAX, "default"},
      {[](KeyValueStore& s) { s.SetInt("k", INT_MIN); }, INT_MIN, "default"},
      {[](KeyValueStore& s) { s.SetString("k", ""); }, -1, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    store->DeleteAll();
    cases[i].set(*store);
    EXPECT_TRUE(store->HasKey("k")) << "case " << i;
    EXPECT_EQ(store->GetInt("k", -1), cases[i].asInt) << "case " << i;
    EXPECT_EQ(store->GetString("k", "default"), cases[i].asString) << "case " << i;
  }
}

TEST_P(KeyValueStoreContract, KeysAndValuesAreDataNeverCode) {
  const std::string keys[] = {"", "'); DROP TABLE settings; --", "?1", "Tuturial", "tuturial", "کلید"};
  for (const auto& key : keys) store->SetString(key, key + "|value");
  const std::string binary("a\0b'\"\n", 6);
  store->SetString("binary", binary);
  for (const auto& key : keys) EXPECT_EQ(store->GetString(key), key + "|value") << key;
  EXPECT_EQ(store->GetString("binary"), binary);
  EXPECT_TRUE(store->HasKey("Tuturial"));
}

TEST_P(KeyValueStoreContract, DeleteRemovesOneKeyAndDeleteAllEveryKey) {
  store->SetString("tarkamon_player_token", "t");
  store->SetInt("Tuturial", 1);
  store->SetInt("sfx", 0);
  store->DeleteKey("tarkamon_player_token");
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("tarkamon_player_token"));
  EXPECT_EQ(store->GetString("tarkamon_player_token", "gone"), "gone");
  EXPECT_EQ(store->GetInt("Tuturial"), 1);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("Tuturial"));
  EXPECT_FALSE(store->HasKey("sfx"));
  store->SetInt("sfx", 1);
  EXPECT_EQ(store->GetInt("sfx"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract, testing::Values("memory", "sqlite"));

TEST(CurrentSettings, StartsInMemoryAndServesTheInstalledStore) {
  settings::Install(nullptr);
  settings::Current().SetInt("level", 3);
  EXPECT_EQ(settings::Current().GetInt("level"), 3);

  testing_support::TempDir dir;
  paths::SetDataDirectory(dir.Path());
  EXPECT_EQ(settings::DefaultFile(), dir.Path() / "settings.db");
  settings::Install(settings::OpenDefault());
  EXPECT_FALSE(settings::Current().HasKey("level"));
  settings::Current().SetString("ga_user_id", "abc");
  settings::Install(nullptr);
  EXPECT_FALSE(settings::Current().HasKey("ga_user_id"));

  // The default file kept the write.
  SqliteKeyValueStore reopened(dir.Path() / "settings.db");
  EXPECT_EQ(reopened.GetString("ga_user_id"), "abc");
}
