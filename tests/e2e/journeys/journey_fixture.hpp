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
#include "engine/core/node.hpp"
#include "engine/ui/text.hpp"
#include "support/scripted_player.hpp"
#include "support/temp_dir.hpp"

namespace journey_test {

class Journey : public ::testing::Test {
 protected:
  // Starts the client; extra --set style overrides go in `overrides`.
  void StartClient(std::vector<std::pair<std::string, std::string>> overrides = {}) {
    Tarkamon::app::AppOptions options;
    options.headless = true;
    options.dataDir = data.Path().string();
    options.configDir = (data.Path() / "config").string();
    options.fps = 0;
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

  // A short match against a bot that comes at once.
  static std::vector<std::pair<std::string, std::string>> ShortMatch() {
    return {{"embedded_match_seconds", "90"},
            {"embedded_turn_seconds", "15"},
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
