// A content loader for tests: item descriptions exist for the keys the test names, every other key fails like a
// missing file. Loads complete in the next frame (posted to the main loop), as the real loader's do.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/content/load_handle.hpp"
#include "engine/core/main_thread.hpp"

namespace Tarkamon::testing_content {

class FakeContentLoader final : public engine::content::ContentLoader {
 public:
  explicit FakeContentLoader(std::map<std::string, std::shared_ptr<engine::content::Asset>> assets)
      : assets(std::move(assets)) {}

  engine::content::LoadHandle LoadAssetAsync(const std::string& key) override {
    keys->push_back(key);
    auto op = std::make_shared<engine::content::LoadOperation>(key);
    auto it = assets.find(key);
    std::shared_ptr<engine::content::Asset> asset = it == assets.end() ? nullptr : it->second;
    engine::main_thread::Post([op, asset] {
      if (asset)
        op->Succeed(asset);
      else
        op->Fail("no such file");
    });
    return engine::content::LoadHandle(op);
  }

  std::shared_ptr<std::vector<std::string>> keys = std::make_shared<std::vector<std::string>>();

 private:
  std::map<std::string, std::shared_ptr<engine::content::Asset>> assets;
};

template <class T>
std::shared_ptr<T> MakeAsset(const std::string& name) {
  auto a = std::make_shared<T>();
  a->SetName(name);
  return a;
}

// Installs a loader that knows flag "f1", flag base "b1" and castle "c1"; returns the list of keys it was asked for.
inline std::shared_ptr<std::vector<std::string>> InstallStandardItems() {
  GameData::UnloadAll();
  auto loader = std::make_unique<FakeContentLoader>(std::map<std::string, std::shared_ptr<engine::content::Asset>>{
      {"Assets/GameData/Flags/f1.asset", MakeAsset<FlagSO>("f1")},
      {"Assets/GameData/FlagBases/b1.asset", MakeAsset<FlagBaseSO>("b1")},
      {"Assets/GameData/Castles/c1.asset", MakeAsset<CastleSO>("c1")},
  });
  auto keys = loader->keys;
  engine::content::InstallLoader(std::move(loader));
  return keys;
}

inline void UninstallItems() {
  GameData::UnloadAll();
  engine::content::InstallLoader(nullptr);
}

}  // namespace Tarkamon::testing_content
