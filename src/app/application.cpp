#include "app/application.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "app/app_lifecycle.hpp"
#include "app/autoplay.hpp"
#include "app/display_check.hpp"
#include "app/embedded_backend.hpp"
#include "app/screen_tour.hpp"
#include "app/services/persistent_services.hpp"
#include "app/shutdown_signal.hpp"
#include "devtools/gallery/gallery_scene.hpp"
#include "devtools/match/game_demo.hpp"
#include "devtools/match/match_preview.hpp"
#include "devtools/previews/preview_scenes.hpp"
#include "engine/analytics/default_sinks.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_stats.hpp"
#include "engine/core/node.hpp"
#include "engine/core/process_memory.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/unused_releasers.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/paths.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "game/record/match_recorder.hpp"
#include "net/rest/api/session_analytics_hooks.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/auth/auth_scene.hpp"
#include "screens/auth/code_file_hint.hpp"
#include "screens/loading/loading_manager.hpp"
#include "screens/loading/loading_scene.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/menu/menu_scene.hpp"
#include "screens/replay/replay_scene.hpp"
#include "screens/tutorial/tutorial_scenes.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_names.hpp"
#include "services/history/match_history.hpp"
#include "services/session/session.hpp"
#include "ui/templates/template_components.hpp"

namespace Tarkamon::app {
namespace {

// "تارکامون"
constexpr const char* kWindowTitle = "\u062A\u0627\u0631\u06A9\u0627\u0645\u0648\u0646";
// A stall (a dragged window, a debugger) must not make game time jump by more than this in one frame.
constexpr double kMaximumDeltaTime = 1.0 / 3;
constexpr const char* kNoDisplay =
    "No display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); run with --headless to play without one";

void RegisterScenes(engine::Engine& engine) {
  startup::RegisterLoadingScene(engine);
  scenes::RegisterGalleryScene(engine);
  auth::RegisterAuthScene(engine);
  menu::RegisterMenuScene(engine);
  // The match scene shows a panel preview when the development setting "match_preview" names one.
  scene::RegisterGameScene(engine, scene::MatchPreviewExtension());
  scene::RegisterGameDemoScene(engine);
  tutorial::RegisterTutorialScenes(engine);
  menu::preview::RegisterPreviewScenes(engine);
  replay::RegisterReplayScene(engine);
  // Content templates get their images, sprite sheets and labels from the interface kit.
  templates::InstallTemplateComponents();
}

void PrepareFiles(const AppOptions& options) {
  if (!options.dataDir.empty()) engine::paths::SetDataDirectory(options.dataDir);
  if (!options.configDir.empty()) engine::paths::SetConfigDirectory(options.configDir);
  const auto logFile = engine::paths::StateDirectory() / "tarkamon.log";
  if (!engine::log::AddFileSink(logFile.string()))
    engine::log::Warning("The log file '{}' cannot be opened; logging to the console only", logFile.string());
  engine::log::Info("Tarkamon {} starting; data in '{}', configuration in '{}', assets in '{}'", TARKAMON_VERSION,
                    engine::paths::DataDirectory().string(), engine::paths::ConfigDirectory().string(),
                    engine::paths::AssetsDirectory().string());

  engine::config::Load();
  // Values are not logged: an override may carry a key.
  for (const auto& [key, value] : options.overrides) engine::config::Set(key, value);
  if (!options.overrides.empty())
    engine::log::Info("{} configuration override(s) from the command line", options.overrides.size());

  engine::settings::Install(engine::settings::OpenDefault());
  engine::analytics::StartDefaultSinks(engine::analytics::SinkSettingsFromConfiguration());
  // Analytics reads the signed-in player through the session store.
  Tarkamon::SessionAnalyticsHooks::Install();
}

// The socket starts its closing handshake at quit. A client torn down in the middle of it would wait out the
// handshake's time-out (seconds), so a few more frames let the close finish first.
void FinishSocketClose(engine::Engine& engine) {
  constexpr auto kLongestWait = std::chrono::seconds(1);
  auto* socket = engine.FindObjectOfType<SocketConnection>(true);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (socket && socket->HasClient() && std::chrono::steady_clock::now() < deadline) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

int RunApplication(const AppOptions& givenOptions) {
  AppOptions options = givenOptions;
  // The tour's match needs no wait for the embedded backend's bot.
  if (!options.tour.empty()) options.overrides.emplace_back("embedded_bot_wait_seconds", "0");
  Application app(options);
  if (int exitCode = app.Start(); exitCode != 0) return exitCode;
  if (!options.tour.empty()) {
    const int tourCode = RunScreenTour(app, options.tour);
    const int finishCode = app.Finish();
    return tourCode != 0 ? tourCode : finishCode;
  }
  app.Run();
  // A headless playback that stopped at a broken recording is a failed run; on a screen the banner says it.
  const bool replayFaulted = !options.replay.empty() && replay::PlaybackFaulted();
  const int finishCode = app.Finish();
  return replayFaulted && options.headless ? 1 : finishCode;
}

Application::Application(AppOptions appOptions) : options(std::move(appOptions)) {}

Application::~Application() {
  if (started && !finished) Finish();
}

int Application::Start() {
  // A run that cannot show a window ends before it leaves any trace: no backend, no database, no files.
  if (!options.headless && !DisplayConfigured()) {
    engine::log::Error("{}", kNoDisplay);
    return 1;
  }
  // The player's session begins here, a new one: nothing of an earlier one in this process can leak into it.
  session = std::make_unique<Session>();
  engine::KeepLargeBuffersMapped();  // pictures freed after a match go back to the system, not into heap holes
  InstallShutdownSignalHandlers();
  PrepareFiles(options);
  engine::Time::SetMaximumDeltaTime(kMaximumDeltaTime);

  const bool replaying = !options.replay.empty();
  try {
    // A playback speaks to nobody: no backend, and nothing of it is recorded.
    if (!replaying) backend = EmbeddedBackend::StartIfUnconfigured();
    auth::SetEmbeddedCodeFile(backend ? backend->CodeFile() : std::string());
  } catch (const std::exception& e) {
    engine::log::Error("The embedded backend cannot start: {}", e.what());
    return 1;
  }

  engine = std::make_unique<engine::Engine>();
  RegisterScenes(*engine);
  if (!engine->HasScene(options.scene)) {
    engine::log::Error("Scene '{}' does not exist; nothing started", options.scene);
    return 2;
  }

  engine::RenderOptions renderOptions;
  renderOptions.title = kWindowTitle;
  renderOptions.headless = options.headless;
  renderOptions.windowWidth = options.windowWidth;
  renderOptions.windowHeight = options.windowHeight;
  try {
    render = std::make_unique<engine::RenderContext>(renderOptions);
  } catch (const std::runtime_error& e) {
    engine::log::Error("{}", e.what());
    return 1;
  }
  if (!options.headless && !WindowIsOnADisplay()) {
    engine::log::Error("{}", kNoDisplay);
    return 1;
  }
  render->Attach(*engine);
  engine::Input::AttachTo(*render);
  if (!options.screenshot.empty()) render->SaveScreenshotOnQuit(options.screenshot);

  // Each scene's first drawn frame is logged, so start-up times can be read from the log.
  engine->OnSceneLoaded.Add([this](engine::Scene& scene) { sceneAwaitingFrame = scene.Name(); });
  engine->AddStageCallback(engine::Stage::Render, [this] {
    if (sceneAwaitingFrame.empty()) return;
    // The scene before is gone and this one is built and drawn: the memory it freed goes back to the system. The
    // menu is where the tutorial and every match end: arriving there, the pictures only they used go too. Scenes on
    // the way (the match, the loading screens) keep the menu's pictures, so the menu opens again as fast.
    size_t released = 0;
    if (sceneAwaitingFrame == flow::kMenuScene) {
      released = engine::ReleaseUnusedCached();
      render->ReleaseUnusedCopies();
    }
    engine::ReturnFreeMemoryToSystem();
    const engine::ProcessMemory memory = engine::ReadProcessMemory();
    const engine::TextureMemory textures = engine::LiveTextureMemory();
    engine::log::Info(
        "First frame of scene '{}' drawn; {} cached pictures released; resident {:.1f} MB, heap in use {:.1f} MB, heap "
        "free {:.1f} MB, {} textures {:.1f} MB, renderer copies {:.1f} MB",
        sceneAwaitingFrame, released, memory.residentKilobytes / 1024.0, memory.heapInUseBytes / 1048576.0,
        memory.heapFreeBytes / 1048576.0, textures.count, textures.bytes / 1048576.0,
        render->KeptCopyBytes() / 1048576.0);
    sceneAwaitingFrame.clear();
  });
  engine->PersistentScene().CreateRoot("Application")->AddComponent<AppLifecycle>();
  if (replaying) {
    replay::SetPlayback({options.replay, options.replaySpeed, options.headless});
  } else {
    record::MatchRecorder::Enable(history::RecordingsDirectory());
    historyWriter = history::RecordEndedMatches();
  }
  LoadingManager::ResetStartupAnalytics();
  // A playback speaks to nobody: no socket, no reachability pings.
  CreatePersistentServices(*engine, !replaying);
  if (options.autoplay) engine->PersistentScene().CreateRoot("Autoplay")->AddComponent<Autoplayer>();
  flow::Go(options.scene);

  engine->AddStageCallback(engine::Stage::EarlyUpdate, [this] {
    if (++framesRun == 1) engine::log::Info("Frame loop started; target {} fps", options.fps);
    if (engine->QuitRequested()) return;
    if (ShutdownSignalled()) {
      engine::log::Info("Signal {} received; shutting down", ShutdownSignal());
      engine->Quit();
    } else if (options.frames > 0 && framesRun >= options.frames) {
      engine->Quit();
    }
  });
  engine->EnableFrameStats(options.frameStats);
  started = true;
  return 0;
}

void Application::Step() { engine->Step(); }

void Application::Run() {
  const double cpuStart = engine::ProcessCpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  engine->Run(options.fps);
  if (options.frameStats) {
    const double cpu = engine::ProcessCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%s", engine::FrameStats::Format(engine->GetFrameStats().Summaries()).c_str());
    std::printf("process CPU %.3f s over %.3f s of frame loop (%.1f %% of one core)\n", cpu, wall,
                wall > 0 ? 100 * cpu / wall : 0.0);
    std::fflush(stdout);
  }
}

bool Application::QuitRequested() const { return engine && engine->QuitRequested(); }

int Application::Finish() {
  if (finished) return 0;
  finished = true;
  engine::log::Info("Frame loop ended after {} frames", framesRun);

  int exitCode = 0;
  if (engine) {
    engine->DeliverApplicationQuit();
    FinishSocketClose(*engine);
    if (!options.screenshot.empty() && render->QuitScreenshotWritten() != true) {
      engine::log::Error("The screenshot '{}' was not written", options.screenshot);
      exitCode = 1;
    }
    engine::Input::Detach();
    render->Detach();
  }
  engine.reset();          // scenes end while the renderer still exists
  engine::audio::Close();  // before the renderer shuts SDL down
  render.reset();
  engine::analytics::StopDefaultSinks();
  session.reset();  // after the scenes, whose last hooks still reach it
  engine::log::Info("Tarkamon stopped");
  return exitCode;
}

}  // namespace Tarkamon::app
