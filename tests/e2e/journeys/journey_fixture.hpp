// The whole client in the test's process, headless, with a fresh data directory and the embedded backend, driven
// by a scripted player in real time (the backend runs on real time too). A failed step writes the screen into the
// test's output directory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/store/paths.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/canvas_group.hpp"
#include "app/autoplay.hpp"
#include "engine/ui/text.hpp"
#include "support/scripted_player.hpp"
#include "support/temp_dir.hpp"

namespace journey_test {

class Journey : public ::testing::Test {
 protected:
  // Starts the client (in `scene`); extra --set style overrides go in `overrides`. Each journey runs in a process of
  // its own (CTest runs every test alone): the client's session state lives for the process.
  void StartClient(std::vector<std::pair<std::string, std::string>> overrides = {},
                   const std::string& scene = "Loading") {
    Tarkamon::app::AppOptions options;
    options.headless = true;
    options.dataDir = data.Path().string();
    options.configDir = (data.Path() / "config").string();
    options.fps = 0;
    options.scene = scene;
    options.overrides = std::move(overrides);
    app = std::make_unique<Tarkamon::app::Application>(options);
    ASSERT_EQ(app->Start(), 0) << "the client did not start";
    const auto begin = std::chrono::steady_clock::now();
    player = std::make_unique<testing_support::ScriptedPlayer>([this] {
      app->Step();
      // Lets the backend's and the client's network threads run between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    player->SetClock(
        [begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); });
    player->SetScreenshots(&app->Render(), std::filesystem::path(::testing::TempDir()) / "journeys" /
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // A stored setting in place before the client starts (the client opens the same file).
  void PresetSetting(const std::string& key, int value) {
    engine::paths::SetDataDirectory(data.Path());
    auto store = engine::settings::OpenDefault();
    store->SetInt(key, value);
  }

  // A short match against a bot that comes at once.
  static std::vector<std::pair<std::string, std::string>> ShortMatch() {
    return {{"embedded_match_seconds", "45"},
            {"embedded_turn_seconds", "10"},
            {"embedded_bot_wait_seconds", "0"},
            {"embedded_ready_timeout_seconds", "5"}};
  }

  // What the top bar's gold counter shows.
  std::string CoinText() const {
    engine::Node* pill = player->Find("coinTopButton");
    engine::Node* node = pill ? pill->Find("Value") : nullptr;
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string();
  }

  struct MatchPlayed {
    bool ended = false;
    int tilesTapped = 0;
    int answersTapped = 0;
  };

  // Plays the match scene as a player would, with the autoplay's decisions carried out by the scripted player,
  // until the end panel is shown with its way back.
  MatchPlayed PlayUntilTheEnd(double seconds) {
    MatchPlayed played;
    player->WaitUntil(
        [&] {
          const Tarkamon::app::AutoplayMove move = Tarkamon::app::NextAutoplayMove();
          if (move.why == "back to the menu") {
            played.ended = true;
            return true;
          }
          if (move.kind == Tarkamon::app::AutoplayMove::Kind::TapWorld) {
            player->TapWorldNode(move.target);
            ++played.tilesTapped;
          } else if (move.kind == Tarkamon::app::AutoplayMove::Kind::TapInterface) {
            player->Tap(move.target);
            if (move.why == "answer") ++played.answersTapped;
          }
          // A player's pace: the backend refuses actions closer together than a fraction of a second.
          player->RunFrames(20);
          return false;
        },
        seconds, "the match reaches its end panel");
    return played;
  }

  // Opens the reward packages the menu shows (a won match brings a chest), one tap at a time, until none is left.
  void OpenRewardPackages(double seconds) {
    player->RunFrames(30);
    player->WaitUntil(
        [&] {
          const Tarkamon::app::AutoplayMove move = Tarkamon::app::NextAutoplayMove();
          if (move.why != "open the reward package") return true;
          player->Tap(move.target);
          player->RunFrames(40);
          return false;
        },
        seconds, "the reward packages are opened");
  }

  // A view or node that is shown: active, and not faded out.
  bool Visible(const std::string& name) const {
    engine::Node* node = player->Find(name);
    if (!node) return false;
    auto* group = node->GetComponent<engine::CanvasGroup>();
    return !group || group->alpha > 0.5f;
  }

  void TearDown() override {
    if (player && !player->Failures().empty()) ADD_FAILURE() << player->Failures();
    player.reset();
    if (app) app->Finish();
    app.reset();
  }

  testing_support::TempDir data;
  std::unique_ptr<Tarkamon::app::Application> app;
  std::unique_ptr<testing_support::ScriptedPlayer> player;
};

}  // namespace journey_test
