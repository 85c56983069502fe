// Memory after large messages: a running match over a real socket, drawn by a headless renderer, receives ten
// large `hint` frames while its question is open; then the flow leaves the match for the menu. The heap in use
// before the frames, at its peak and in the menu is printed for each size, and the menu's heap must be back within
// a few megabytes of where it is after the same match without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/process_memory.hpp"
#include "engine/core/unused_releasers.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/text.hpp"
#include "scene_fixture.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon::scene::testing_map {
namespace {

constexpr long long kMiB = 1024 * 1024;

// A sentence of Persian words, repeated to `bytes` (whole words; spaces let it wrap as a hint would).
std::string HintOf(std::size_t bytes, int variant) {
  const std::string word = "راهنما" + std::to_string(variant) + " ";
  std::string text;
  text.reserve(bytes);
  while (text.size() + word.size() <= bytes) text += word;
  return text;
}

long long HeapInUse() { return engine::ReadProcessMemory().heapInUseBytes; }

struct Size {
  const char* name;
  std::size_t frameBytes;  // the whole frame, {"type":"hint","data":"..."}
};

class LargeMessagesMemoryTest : public SceneTest, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    SceneTest::TearDown();
  }
  void Tap(engine::Vec2 at) {
    engine::Input::QueueMouseMove(at);
    h.Step();
    engine::Input::QueueMouseButton(0, true, at);
    h.Step();
    engine::Input::QueueMouseButton(0, false, at);
    h.Step();
  }
  // Frames on the virtual clock that leave the network thread real time to deliver.
  bool RunUntil(const std::function<bool()>& pred) { return h.RunUntil(pred, 3000, -1, 1); }
};

struct Figures {
  long long before = 0, peak = 0, menu = 0;  // heap in use
  long long copies = 0;                      // of which the renderer's kept copies, in the menu
  int shown = 0;
};

TEST_P(LargeMessagesMemoryTest, TheMenuHeapAfterTenHintsIsWhereItWasBefore) {
  if (HeapInUse() < 0) GTEST_SKIP() << "the allocator does not report its heap here";
  engine::RenderOptions options;
  options.headless = true;
  auto render = std::make_unique<engine::RenderContext>(options);
  render->Attach(h.Engine());
  h.Engine().RegisterScene(flow::kMenuScene, [](engine::Scene& scene) { scene.CreateRoot("MenuStandIn"); });
  Connect();
  SetOpponent("op");

  // A match with its question open receives `count` hint frames of the size under test, then the menu is shown.
  const auto play = [&](int count, Figures& figures) {
    MakeScene();
    Feed("game_started", StateData(33, {{2, "me"}, {30, "op"}}, "me"));
    h.RunSeconds(2.5);
    Tap(parts.camera->WorldToScreenPoint(tiles->tiles[7]->GetNode()->WorldPosition()));
    h.RunSeconds(0.5);
    auto* question = UiController::Instance()->GetPanel<Game_QuestionPanel>();
    ASSERT_TRUE(question && question->IsOpen());
    const auto showing = [&](const std::string& hint) {
      const auto* panel = UiController::Instance()->GetPanel<Game_HintPanel>();
      return panel && panel->hintText && panel->hintText->GetText() == hint;
    };
    h.RunFrames(10);
    logs.Clear();  // the application's log goes to a file; lines kept here would be counted as the client's
    figures.before = figures.peak = HeapInUse();

    const std::size_t envelope = Frame("hint", "\"\"").size();
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(RunUntil([&] { return socket->IsConnectedToSocket(); })) << "frame " << i;
      const int accepted = server.Accepted();
      const std::string hint = HintOf(GetParam().frameBytes - envelope, i);
      server.SendToAll(Frame("hint", "\"" + hint + "\""));
      // The frame is shown, refused by the dispatcher (a line says so) or fails the connection (the client
      // connects again).
      ASSERT_TRUE(RunUntil([&] {
        return showing(hint) || logs.Contains("over its limit") || logs.Contains("longer than any message") ||
               server.Accepted() > accepted;
      })) << "frame "
          << i;
      h.RunFrames(3);  // drawn
      if (showing(hint)) ++figures.shown;
      figures.peak = std::max(figures.peak, HeapInUse());
      logs.Clear();
    }
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnectedToSocket(); }));

    ASSERT_TRUE(flow::Go(flow::kMenuScene));
    h.RunSeconds(5);
    // What the application does when the menu's first frame is drawn.
    engine::ReleaseUnusedCached();
    render->ReleaseUnusedCopies();
    engine::ReturnFreeMemoryToSystem();
    figures.menu = HeapInUse();
    figures.copies = render->KeptCopyBytes();
  };

  // The same match without hints first: what the menu holds after a match, and every one-time cost paid.
  Figures control, measured;
  play(0, control);
  if (HasFatalFailure()) return;
  play(10, measured);
  if (HasFatalFailure()) return;
  std::printf(
      "[memory] %s: menu after a match without hints %.1f MB; with ten: heap in use before %.1f MB, peak %.1f MB, "
      "menu %.1f MB (%+.1f MB held, %+.1f MB of it the renderer's kept copies); %d of 10 shown\n",
      GetParam().name, control.menu / double(kMiB), measured.before / double(kMiB), measured.peak / double(kMiB),
      measured.menu / double(kMiB), (measured.menu - control.menu) / double(kMiB),
      (measured.copies - control.copies) / double(kMiB), measured.shown);
  // The renderer's copies (glyph pages, pictures) are its own budget, counted apart; the rest must come back.
  EXPECT_LT((measured.menu - measured.copies) - (control.menu - control.copies), 2 * kMiB)
      << "memory held in the menu after the hints";
  render->Detach();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeMessagesMemoryTest,
                         ::testing::Values(Size{"3 MB", 3 * 1024 * 1024},
                                           Size{"just under the frame limit", 256 * 1024 - 1},
                                           Size{"just under the hint limit", 4 * 1024}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           std::string name;
                           for (char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace Tarkamon::scene::testing_map
