// Feeds arbitrary text to the matchmaker as the socket would deliver it in the menu, then runs frames so its
// loads complete and a found match switches scenes; the menu is rebuilt whenever that happened.
//
// The content loader knows one flag, flag base and castle and fails every other key, completing in the next frame
// as the real one does. An input whose first byte is below 0x10 is wrapped as {"type":"matched_player" or
// "status", "data": <the rest>}.
#include "game/session/match_maker.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "fuzz_world.hpp"
#include "game/session/game_session.hpp"

namespace {

class Loader final : public engine::content::ContentLoader {
 public:
  Loader() {
    assets["Assets/GameData/Flags/f1.asset"] = std::make_shared<Tarkamon::FlagSO>();
    assets["Assets/GameData/FlagBases/b1.asset"] = std::make_shared<Tarkamon::FlagBaseSO>();
    assets["Assets/GameData/Castles/c1.asset"] = std::make_shared<Tarkamon::CastleSO>();
  }
  engine::content::LoadHandle LoadAssetAsync(const std::string& key) override {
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

 private:
  std::map<std::string, std::shared_ptr<engine::content::Asset>> assets;
};

fuzzing::World* world = nullptr;
Tarkamon::MatchMaker* maker = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new fuzzing::World();
  engine::content::InstallLoader(std::make_unique<Loader>());
  world->engine->RegisterScene("Menu", [](engine::Scene& s) {
    maker = s.CreateRoot("MatchMaker")->AddComponent<Tarkamon::MatchMaker>();
    maker->gameScene = "Match";
  });
  world->engine->RegisterScene("Match", [](engine::Scene& s) { s.CreateRoot("Map"); });
  engine::CreateNode("Session")->AddComponent<Tarkamon::GameSession>();
  world->engine->LoadScene("Menu");
  world->Step(0.02);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] < 0x10) {
    const char* type = data[0] % 2 ? "status" : "matched_player";
    text = std::string("{\"type\":\"") + type + "\",\"data\":" + text.substr(1) + "}";
  }
  maker->OnMessage(text);
  for (int i = 0; i < 4; ++i) world->Step(0.02);
  if (world->engine->ActiveScene()->Name() != "Menu") {
    world->engine->LoadScene("Menu");
    world->Step(0.02);
  }
  return 0;
}
