// The same recording played twice gives the same frames: a real match against the bot (recorded by the client with
// short rules, data/bot_match.jsonl) is played back into the replay scene on the virtual clock with a headless
// renderer, and the pictures at several moments of both runs are equal pixel for pixel. Every picture the content
// loader was asked for is in before game time moves on, so a frame depends on the recording and the frame count
// alone, never on how fast the loader's threads ran.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/catalogue/rarity_manager.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "game/record/match_review.hpp"
#include "game/record/recording_format.hpp"
#include "game/replay/replay_link.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/replay/replay_scene.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "support/watched_loader.hpp"
#include "ui/templates/template_components.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

using namespace Tarkamon;

constexpr double kFrame = 1.0 / 60;
constexpr auto kLoadPatience = std::chrono::seconds(20);

std::filesystem::path Recording() { return std::filesystem::path(TARKAMON_REPLAY_DATA) / "bot_match.jsonl"; }

struct PlaybackRun {
  std::vector<engine::Pixels> pictures;  // one per moment asked for
  bool finished = false, endPanelShown = false, faulted = true;
  std::size_t fed = 0;
};

// One playback from a fresh session and engine, its pictures taken at the given seconds of game time.
class Playback {
 public:
  Playback() {
    engine::settings::Install(nullptr);
    engine::config::Reset();
    session.emplace();
    TarkamonClient::Reset();
    TarkamonClient::SetBaseUrl("http://127.0.0.1:9");  // nothing answers: any request fails at once, every run
    auto owned = std::make_unique<testing_support::WatchedLoader>();
    loader = owned.get();
    engine::content::InstallLoader(std::move(owned));
    engine::RenderOptions options;
    options.headless = true;
    options.title = "replay frames";
    render = std::make_unique<engine::RenderContext>(options);
    render->Attach(harness.Engine());
    engine::Engine& e = harness.Engine();
    replay::RegisterReplayScene(e);
    templates::InstallTemplateComponents();
    e.PersistentScene().CreateRoot("GameSession")->AddComponent<GameSession>();
    e.PersistentScene().CreateRoot("RarityManager")->AddComponent<RarityManager>()->LoadDefaultFrames();
    WaitForLoads();
  }
  ~Playback() { render->Detach(); }

  PlaybackRun Play(const std::vector<double>& moments) {
    PlaybackRun run;
    replay::SetPlayback({Recording(), 1, false});
    harness.Engine().LoadScene(replay::kReplayScene);
    double now = 0;
    for (double moment : moments) {
      for (; now + kFrame / 2 < moment; now += kFrame) {
        if (!WaitForLoads()) return run;
        harness.Step(kFrame);
      }
      WaitForLoads();
      render->RequestRedraw();
      harness.Step(0);
      run.pictures.push_back(render->ReadPixels());
    }
    auto* link = harness.Engine().FindObjectOfType<ReplayLink>();
    run.finished = link && link->Finished();
    run.faulted = !link || link->Fault().has_value();
    run.fed = link ? link->MessagesFed() : 0;
    auto* controller = UiController::Instance();
    auto* panel = controller ? controller->GetPanel<scene::Game_EndPanel>() : nullptr;
    run.endPanelShown = panel && panel->GetNode()->ActiveInHierarchy();
    return run;
  }

 private:
  bool WaitForLoads() { return loader->WaitUntilIdle(harness, kLoadPatience); }

  struct Restore {
    ~Restore() {
      engine::content::InstallLoader(nullptr);
      engine::config::Reset();
      TarkamonClient::Reset();
      engine::settings::Install(nullptr);
    }
  } restore;
  engine::log::CaptureSink logs;  // the failed requests to the closed port are expected
  std::optional<Session> session;
  testing_support::RecordingFeedback feedback;
  testing_support::EngineHarness harness{kFrame};
  std::unique_ptr<engine::RenderContext> render;
  testing_support::WatchedLoader* loader = nullptr;
};

// Pixels apart between two pictures of one size; -1 when the sizes differ.
long Differing(const engine::Pixels& a, const engine::Pixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
  long differing = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
        a.rgba[i + 3] != b.rgba[i + 3])
      ++differing;
  return differing;
}

TEST(ReplayFrames, TheSameRecordingPlayedTwiceGivesTheSamePicturesAtEveryMoment) {
  const record::Recording recording = record::ReadRecordingFile(Recording());
  ASSERT_FALSE(recording.Fault) << "line " << recording.Fault->Line << ": " << recording.Fault->Reason;
  ASSERT_FALSE(record::SummaryOf(recording).Result.empty()) << "the fixture holds a whole match";
  const double end = recording.Messages.back().Time;
  // The intro, the map under way, a question or its verdict late in the match, and the end panel settled.
  const std::vector<double> moments = {2, end * 0.4, end * 0.75, end + replay::kSettleSeconds};

  PlaybackRun first, second;
  {
    Playback playback;
    first = playback.Play(moments);
  }
  {
    Playback playback;
    second = playback.Play(moments);
  }
  for (const PlaybackRun* run : {&first, &second}) {
    ASSERT_EQ(run->pictures.size(), moments.size());
    EXPECT_TRUE(run->finished) << "every recorded message was handed over";
    EXPECT_FALSE(run->faulted);
    EXPECT_GT(run->fed, 0u);
    EXPECT_TRUE(run->endPanelShown) << "the recorded match ends on its end panel";
  }
  for (std::size_t i = 0; i < moments.size(); ++i) {
    const long differing = Differing(first.pictures[i], second.pictures[i]);
    EXPECT_EQ(differing, 0) << "at " << moments[i] << " s (-1: sizes differ)";
    // TARKAMON_REPLAY_PICTURES=DIR keeps both pictures of a moment that differs, to look at.
    if (const char* keep = std::getenv("TARKAMON_REPLAY_PICTURES"); differing != 0 && keep) {
      const std::filesystem::path dir(keep);
      engine::SavePng(first.pictures[i], dir / ("replay-first-" + std::to_string(i) + ".png"));
      engine::SavePng(second.pictures[i], dir / ("replay-second-" + std::to_string(i) + ".png"));
    }
  }
  // Pictures that never change would pass the comparison without showing a playback at all.
  for (std::size_t i = 1; i < moments.size(); ++i)
    EXPECT_GT(Differing(first.pictures[i - 1], first.pictures[i]), 1000) << "the match moved between moments";
}

}  // namespace
