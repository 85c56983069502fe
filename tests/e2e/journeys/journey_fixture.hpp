// The whole client in the test's process, headless, with a fresh data directory and the embedded backend, driven
// by a scripted player in real time (the backend runs on real time too). A failed step writes the screen into the
// test's output directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application.hpp"
#include "app/autoplay.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/paths.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "services/flow/scene_names.hpp"
#include "support/scripted_player.hpp"
#include "support/temp_dir.hpp"
#include "ui/theme/theme.hpp"

namespace journey_test {

class Journey : public ::testing::Test {
 protected:
  // Starts the client (in `scene`); extra --set style overrides go in `overrides`. Each journey runs in a process of
  // its own (CTest runs every test alone): the client's session state lives for the process.
  void StartClient(std::vector<std::pair<std::string, std::string>> overrides = {},
                   const std::string& scene = "Loading") {
    clientStart = std::chrono::steady_clock::now();
    Tarkamon::app::AppOptions options;
    options.headless = true;
    options.dataDir = data.Path().string();
    options.configDir = (data.Path() / "config").string();
    options.fps = 0;
    options.scene = scene;
    options.frameStats = true;
    options.overrides = std::move(overrides);
    app = std::make_unique<Tarkamon::app::Application>(options);
    ASSERT_EQ(app->Start(), 0) << "the client did not start";
    const auto begin = std::chrono::steady_clock::now();
    player = std::make_unique<testing_support::ScriptedPlayer>([this] {
      const auto before = std::chrono::steady_clock::now();
      app->Step();
      NoteFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
      // Lets the backend's and the client's network threads run between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    player->SetClock(
        [begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); });
    player->SetScreenshots(&app->Render(), std::filesystem::path(::testing::TempDir()) / "journeys" /
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Seconds since the client was made (before its start-up).
  double SecondsSinceClientStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - clientStart).count();
  }

  // Runs frames for this much real time.
  void RunSeconds(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) player->RunFrames(1);
  }

  // A new player's way to the menu: the tutorial's skip, asked once, registers the device as a guest.
  void SkipTheTutorial() {
    ASSERT_TRUE(player->WaitForScene(Tarkamon::flow::kTutorialScene, 20));
    ASSERT_TRUE(player->WaitForNode("skipButton", 10));
    ASSERT_TRUE(player->Tap("skipButton"));
    ASSERT_TRUE(player->WaitForNode("skipConfirmButton", 5));
    ASSERT_TRUE(player->Tap("skipConfirmButton"));
    ASSERT_TRUE(player->WaitForScene(Tarkamon::flow::kMenuScene, 30));
  }

  // Waits until the named node is shown and has not moved for a few frames (the menu's bars and pages settle
  // with tweens after they appear; a tap during them may land beside its target).
  engine::Node* WaitUntilStill(const std::string& name, double seconds) {
    engine::Node* node = nullptr;
    engine::Vec2 last{-1e9f, -1e9f};
    int stillFrames = 0;
    player->WaitUntil(
        [&] {
          node = player->Find(name);
          engine::Vec2 centre;
          if (!node || !testing_support::ScriptedPlayer::ScreenCentre(node, centre)) return false;
          stillFrames =
              std::abs(centre.x - last.x) < 0.25f && std::abs(centre.y - last.y) < 0.25f ? stillFrames + 1 : 0;
          last = centre;
          return stillFrames >= 5;
        },
        seconds, name + " is shown and still");
    return stillFrames >= 5 ? node : nullptr;
  }

  // Taps a page's button on the menu's bottom bar and waits until the page has slid into the middle of the screen.
  bool GoToPage(const std::string& button, const std::string& page) {
    engine::Node* node = WaitUntilStill(button, 5);
    if (!node || !player->Tap(node)) return false;
    return player->WaitUntil(
               [&] {
                 engine::Vec2 centre;
                 engine::Node* shown = player->Find(page);
                 return shown && testing_support::ScriptedPlayer::ScreenCentre(shown, centre) &&
                        std::abs(centre.x - Tarkamon::theme::ReferenceWidth / 2) < 1;
               },
               5, "the page " + page + " is in view") &&
           WaitUntilStill(page, 3) != nullptr;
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
    // Seconds from the client's start to the first moment the player could tap a tile (their turn, a tile open to
    // attack), or -1.
    double firstTileTapAllowed = -1;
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
            if (played.firstTileTapAllowed < 0) played.firstTileTapAllowed = SecondsSinceClientStart();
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

  // --- Frame figures: the slowest frames of the journey (the wall time of each Step) with their scene.
  struct SlowFrame {
    double seconds = 0;
    std::string scene;
    long frame = 0;
    double at = 0;  // seconds since the client's start
  };
  void NoteFrame(double seconds) {
    ++framesStepped;
    auto* scene = app->GetEngine().ActiveScene();
    if (slowest.size() == kSlowest && seconds <= slowest.back().seconds) return;
    slowest.push_back({seconds, scene ? scene->Name() : std::string(), framesStepped, SecondsSinceClientStart()});
    std::sort(slowest.begin(), slowest.end(),
              [](const SlowFrame& a, const SlowFrame& b) { return a.seconds > b.seconds; });
    if (slowest.size() > kSlowest) slowest.pop_back();
  }
  // Prints the slowest frames and the engine's per-scene figures, and records the slowest frame.
  void ReportFrames() {
    std::printf("slowest %zu of %ld frames:\n", slowest.size(), framesStepped);
    for (const SlowFrame& f : slowest)
      std::printf("  %8.1f ms  frame %6ld  at %6.2f s  scene %s\n", f.seconds * 1000, f.frame, f.at, f.scene.c_str());
    std::printf("%s", engine::FrameStats::Format(app->GetEngine().GetFrameStats().Summaries()).c_str());
    if (!slowest.empty()) {
      RecordProperty("slowest_frame_ms", std::to_string(slowest.front().seconds * 1000));
      RecordProperty("slowest_frame_scene", slowest.front().scene);
    }
    std::fflush(stdout);
  }

  // The process's resident memory in kB (VmRSS), or -1 when it cannot be read.
  static long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }

  void TearDown() override {
    if (player && !player->Failures().empty()) ADD_FAILURE() << player->Failures();
    player.reset();
    if (app) app->Finish();
    app.reset();
  }

  static constexpr size_t kSlowest = 5;
  testing_support::TempDir data;
  std::chrono::steady_clock::time_point clientStart;
  std::vector<SlowFrame> slowest;
  long framesStepped = 0;
  std::unique_ptr<Tarkamon::app::Application> app;
  std::unique_ptr<testing_support::ScriptedPlayer> player;
};

}  // namespace journey_test
