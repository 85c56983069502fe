// The game's scenes on the virtual clock with a headless 540 × 960 renderer, fixed data and fixed settings, for
// rendering the reference screens. Nothing reaches a network (the REST client points at a closed port and fails at
// once) and every picture the content loader was asked for is in before game time moves on: each frame of game
// time waits, in frames of no time, until no load is outstanding. So what a screen shows after its frames depends
// only on the data and the frame count, never on how fast threads ran.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/render_context.hpp"
#include "services/session/session.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "support/watched_loader.hpp"
#include "ui/theme/type_check.hpp"

namespace reference_pictures {

struct Screen {
  const char* name;  // the picture's file name, without ".png"
  const char* what;  // what it shows, for messages
};

// The twelve key screens, in the order a player meets them.
const std::vector<Screen>& Screens();

class Stage {
 public:
  Stage();
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Builds the named screen from its fixed data, lets it settle and reads the output back; empty when the screen
  // could not be reached (the reason in Failure()).
  std::optional<engine::Pixels> Render(const std::string& screen);
  const std::string& Failure() const { return failure; }
  // The texts now on screen under the theme's minimum size (see theme::TextsBelowMinimum).
  std::vector<Tarkamon::theme::SmallText> SmallTexts();

 private:
  // Game time in frames of 1/60 s, each taken once every outstanding load has arrived.
  void Run(double seconds);
  bool WaitForLoads();
  bool LoadScene(const char* name);
  template <class View>
  bool OpenPanel();
  bool MenuPage(int page);
  bool Match(const char* preview);

  // Undoes the process-wide installs (loader, client, settings) once the engine below has ended its scenes.
  struct Restore {
    ~Restore();
  } restore;
  engine::log::CaptureSink logs;  // a screen's failed requests are expected, not news
  std::optional<Tarkamon::Session> session;
  // Sounds, vibration and floating texts are recorded, not played.
  testing_support::RecordingFeedback feedback;
  testing_support::EngineHarness harness{1.0 / 60};
  std::unique_ptr<engine::RenderContext> render;
  testing_support::WatchedLoader* loader = nullptr;  // owned by the content module while installed
  std::string failure;
};

}  // namespace reference_pictures
