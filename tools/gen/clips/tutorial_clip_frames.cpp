// tutorial-clip-frames OUT_DIR CLIP [FPS [WIDTH]]: writes OUT_DIR/0000.png, 0001.png, ... for one clip of the video
// walkthrough: "attack" (a tile is opened and its question appears), "answer" (a right answer takes the tile) or
// "clocks" (the turn timer runs out and the turn passes), drawn on a virtual clock so every
// run gives the same pictures. Frames are WIDTH × WIDTH·16/9 (default 1080 × 1920, the reference size: a clip shown
// smaller than its own size is only ever scaled down).
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/render_context.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/tutorial/mock_match.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace {

using Tarkamon::tutorial::MockMatch;

struct Clip {
  double seconds;
  // Sets the mock match to its look at time t.
  std::function<void(MockMatch&, double t)> pose;
};

void Show(MockMatch& m, const char* name, bool on) {
  if (auto it = m.objects.find(name); it != m.objects.end()) it->second->SetActive(on);
}

void Clock(MockMatch& m, double gameSeconds, double turnLeft) {
  const int s = static_cast<int>(std::max(0.0, gameSeconds));
  m.remainingTimeText->SetText(Tarkamon::PersianTextUtility::ToPersianNumbers(fmt::format("{}:{:02}", s / 60, s % 60)));
  m.roundTimeFillImage->fillAmount = static_cast<float>(std::clamp(turnLeft / 30, 0.0, 1.0));
}

void Target(MockMatch& m, engine::Vec2 at, bool on, double t) {
  engine::Node* target = m.touchRect->GetNode()->Parent()->Parent();
  target->transform.localPosition = {at.x, at.y, 0};
  target->SetActive(on);
  target->transform.localScale = engine::Vec3::One() * static_cast<float>(1 + 0.08 * std::sin(t * 8));
}

Clip Attack() {
  return {3.0, [](MockMatch& m, double t) {
            Clock(m, 262 - t, 24 - t);
            Target(m, Tarkamon::tutorial::TileCentre(3, 5), t >= 0.4 && t < 1.2, t);
            Show(m, "Fight_3_5", t >= 1.2);
            Show(m, "QuestionPanel", t >= 1.8);
          }};
}

Clip Answer() {
  return {3.0, [](MockMatch& m, double t) {
            Clock(m, 258 - t, 20 - t);
            Show(m, "Fight_3_5", t < 2.0);
            Show(m, "QuestionPanel", t < 2.0);
            Show(m, "Option_1_Right", t >= 0.8 && t < 2.0);
            Show(m, "Tile_3_5_Player", t >= 2.0);
            Show(m, "PlayerScore_3", t < 2.0);
            Show(m, "PlayerScore_4", t >= 2.0);
            m.roundActivePoint->GetChild(1)->SetActive(t < 2.0);
          }};
}

Clip Clocks() {
  return {4.0, [](MockMatch& m, double t) {
            const bool passed = t >= 3.0;
            Clock(m, 215 - t, passed ? 30 : 3 - t);
            m.topImage->color = passed ? Tarkamon::theme::OpponentSide : Tarkamon::theme::PlayerSide;
            m.roundActivePoint->GetChild(0)->SetActive(true);
            m.roundActivePoint->GetChild(1)->SetActive(passed);
          }};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR attack|answer|clocks [FPS]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  const int fps = argc > 3 ? std::atoi(argv[3]) : 15;
  const int width = argc > 4 ? std::atoi(argv[4]) : 1080;
  if (fps <= 0 || width < 64 || width > 4096) {
    std::fprintf(stderr, "FPS and WIDTH must be positive (WIDTH 64…4096)\n");
    return 2;
  }
  Clip clip;
  if (name == "attack")
    clip = Attack();
  else if (name == "answer")
    clip = Answer();
  else if (name == "clocks")
    clip = Clocks();
  else {
    std::fprintf(stderr, "unknown clip '%s'\n", name.c_str());
    return 2;
  }
  std::filesystem::create_directories(out);

  engine::VirtualClock virtualClock;
  engine::SetClock(&virtualClock);
  int status = 0;
  {
    engine::Engine engine;
    engine::Time::Reset();
    engine::RenderOptions options;
    options.headless = true;
    options.title = "clip";
    options.windowWidth = width;
    options.windowHeight = width * 16 / 9;
    engine::RenderContext context(options);
    context.Attach(engine);
    engine::Node* canvas = engine::ui::CreateCanvas("Canvas");
    Tarkamon::theme::MakeBackground(canvas);
    MockMatch match = Tarkamon::tutorial::BuildMockMatch(canvas);
    const int frames = static_cast<int>(std::lround(clip.seconds * fps));
    for (int i = 0; i < frames; ++i) {
      clip.pose(match, static_cast<double>(i) / fps);
      virtualClock.Advance(1.0 / fps);
      engine.Step();
      if (!context.SavePng(out / fmt::format("{:04}.png", i))) {
        status = 1;
        break;
      }
    }
    context.Detach();
  }
  engine::SetClock(nullptr);
  return status;
}
