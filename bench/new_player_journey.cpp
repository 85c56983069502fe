// The new player's journey, as the app runs it: the whole client headless (software renderer) with its embedded
// backend in this process, frames paced at 90 per second as `tarkamon` paces them (a frame that presents nothing
// waits for the next tick or for work), driven by a scripted player with the autoplay's decisions:
// Loading → tutorial skipped → Menu → a whole match against the bot → Menu, then more matches.
//
// Printed: per scene the p50 / p99 / max of each frame's main-thread CPU time (the same figures as `--frame-stats`),
// the five worst frames with what they did, the process's CPU share while waiting for the opponent and over whole
// matches, the menu's resident memory after each match and each match's peak; then every figure over its budget,
// by name. Not a timed test: it reports, it does not fail on a slow machine.
//
//   bench_new_player_journey [--size WxH] [--matches N] [--match-seconds S] [--turn-seconds S] [--window]
// Without --size it runs itself once at 540x960 and once at 1080x1920. --window: in a window on $DISPLAY instead of
// headless, with the renderer SDL picks (SDL_RENDER_DRIVER=opengl or software chooses). Google Benchmark's flags are
// ignored.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application.hpp"
#include "app/autoplay.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_stats.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_context.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/dispatch/game.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/flow/scene_names.hpp"
#include "support/scripted_player.hpp"
#include "support/temp_dir.hpp"
#include "ui/motion/cloud_anim.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace flow = Tarkamon::flow;

struct Options {
  int width = 540, height = 960;
  bool sizeGiven = false;
  bool window = false;
  int matches = 10;
  int matchSeconds = 45;
  int turnSeconds = 10;
};

struct Budgets {
  double frameMaxMs, matchP99Ms, waitingShare, matchShare, peakMiB;
};

Budgets BudgetsFor(const Options& o) {
  if (o.width * o.height <= 540 * 960) return {8, 4, 2, 10, 120};
  return {12, 8, 2, 100, 160};  // no whole-match share is set at the large size
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

long StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0) return std::stol(line.substr(n));
  return -1;
}

// Starts a new peak for VmHWM (Linux: writing 5 to clear_refs resets the peak resident size).
void ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
}

struct FrameNote {
  double cpuMs = 0;
  long frame = 0;
  double at = 0;
  std::string scene, sceneAfter, move;
  engine::RenderStats stats;
};

struct Share {
  double cpu = 0, wall = 0, mainThread = 0;  // process CPU (client, backend, bot), the main loop's own, wall
  double Percent() const { return wall > 0 ? 100 * cpu / wall : 0; }
  double MainPercent() const { return wall > 0 ? 100 * mainThread / wall : 0; }
};

class Journey {
 public:
  explicit Journey(const Options& o) : options(o) {}

  int Run() {
    Tarkamon::app::AppOptions app;
    app.headless = !options.window;
    app.windowWidth = options.width;
    app.windowHeight = options.height;
    app.dataDir = data.Path().string();
    app.configDir = (data.Path() / "config").string();
    app.fps = 90;
    app.scene = "Loading";
    app.frameStats = true;
    app.overrides = {{"embedded_match_seconds", std::to_string(options.matchSeconds)},
                     {"embedded_turn_seconds", std::to_string(options.turnSeconds)},
                     {"embedded_bot_wait_seconds", "0"},
                     {"embedded_ready_timeout_seconds", "5"}};
    client = std::make_unique<Tarkamon::app::Application>(app);
    if (client->Start() != 0) {
      std::fprintf(stderr, "the client did not start\n");
      return 1;
    }
    begin = Clock::now();
    next = begin;
    player = std::make_unique<testing_support::ScriptedPlayer>([this] { Step(); }, 1.0 / 90);
    player->SetClock([this] { return Seconds(begin, Clock::now()); });

    const bool ok = Play();
    if (!player->Failures().empty()) std::printf("journey stopped: %s\n", player->Failures().c_str());
    Report(ok);
    player.reset();
    client->Finish();
    client.reset();
    return ok ? 0 : 1;
  }

 private:
  // One frame as the app runs it, then the app's wait for the next; CPU and wall time of both are booked.
  void Step() {
    const Clock::time_point wallStart = Clock::now();
    const double cpuStart = engine::ProcessCpuSeconds();
    const bool waiting = WaitingForOpponent();
    const bool inMatch = InScene(flow::kGameScene);
    auto* active = client->GetEngine().ActiveScene();
    FrameNote note;
    note.scene = active ? active->Name() : std::string();
    note.move = lastMove;
    lastMove.clear();
    const double threadStart = engine::ThreadCpuSeconds();
    client->Step();
    note.cpuMs = (engine::ThreadCpuSeconds() - threadStart) * 1e3;
    note.stats = client->Render().LastFrameStats();
    active = client->GetEngine().ActiveScene();
    note.sceneAfter = active ? active->Name() : std::string();
    note.frame = ++frames;
    note.at = Seconds(begin, wallStart);
    const double main = note.cpuMs / 1e3;
    NoteWorst(std::move(note));
    // Lets the backend's and the network threads run; the app's own pacing follows.
    client->GetEngine().WaitForNextFrame(next, std::chrono::nanoseconds(1'000'000'000LL / 90));
    const double cpu = engine::ProcessCpuSeconds() - cpuStart;
    const double wall = Seconds(wallStart, Clock::now());
    if (waiting) waitingShare.cpu += cpu, waitingShare.wall += wall, waitingShare.mainThread += main;
    if (inMatch) matchShare.cpu += cpu, matchShare.wall += wall, matchShare.mainThread += main;
  }

  bool InScene(std::string_view name) const {
    auto* scene = client->GetEngine().ActiveScene();
    return scene && scene->Name() == name;
  }

  // The match runs and the turn is the opponent's: the player only watches.
  // The opponent's turn once the match's opening has cleared: while the clouds still drift off the map (the first
  // few seconds, whoever moves first) the screen is animating, not waiting.
  bool WaitingForOpponent() const {
    auto* game = Tarkamon::Game::Instance();
    const auto* state = game ? game->GameState() : nullptr;
    const auto& user = Tarkamon::TarkamonClient::User();
    return game && game->IsMatchRunning() && state && user && state->CurrentTurn != user->Account.UserId &&
           !CloudsShowing();
  }

  bool CloudsShowing() const {
    for (const Tarkamon::Cloud* cloud : client->GetEngine().FindObjectsOfType<Tarkamon::Cloud>()) {
      const engine::Node* obj = cloud->cloudOBJ.Get();
      if (!obj || !obj->ActiveInHierarchy()) continue;
      const auto* sprite = obj->GetComponent<engine::SpriteRenderer>();
      if (!sprite || sprite->GetColor().a > 0.f) return true;
    }
    return false;
  }

  void NoteWorst(FrameNote note) {
    if (worst.size() == 5 && note.cpuMs <= worst.back().cpuMs) return;
    worst.push_back(std::move(note));
    std::sort(worst.begin(), worst.end(), [](const FrameNote& a, const FrameNote& b) { return a.cpuMs > b.cpuMs; });
    if (worst.size() > 5) worst.pop_back();
  }

  bool Play() {
    if (!player->WaitForScene(flow::kTutorialScene, 60)) return false;
    if (!player->WaitForNode("skipButton", 20) || !player->Tap("skipButton")) return false;
    if (!player->WaitForNode("skipConfirmButton", 10) || !player->Tap("skipConfirmButton")) return false;
    if (!player->WaitForScene(flow::kMenuScene, 60)) return false;
    SettleInMenu();
    menuBefore = StatusKilobytes("VmRSS:");
    for (int m = 0; m < options.matches; ++m) {
      if (!player->WaitForNode("playButton", 20) || !player->Tap("playButton")) return false;
      ResetPeak();
      if (!player->WaitForScene(flow::kGameScene, 60)) return false;
      if (!PlayMatch(options.matchSeconds + 90.0)) return false;
      peaks.push_back(StatusKilobytes("VmHWM:"));
      if (!player->Tap("returnButton") || !player->WaitForScene(flow::kMenuScene, 60)) return false;
      OpenRewardPackages();
      SettleInMenu();
      menuAfter.push_back(StatusKilobytes("VmRSS:"));
      std::printf("match %2d: menu resident %.1f MiB, peak in the match %.1f MiB\n", m + 1, menuAfter.back() / 1024.0,
                  peaks.back() / 1024.0);
      std::fflush(stdout);
    }
    return true;
  }

  // The menu's first frame releases what the match used; then a few seconds of the menu at rest.
  void SettleInMenu() {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) player->RunFrames(1);
  }

  bool PlayMatch(double seconds) {
    bool ended = false;
    player->WaitUntil(
        [&] {
          const Tarkamon::app::AutoplayMove move = Tarkamon::app::NextAutoplayMove();
          if (move.why == "back to the menu") return ended = true;
          if (move.kind == Tarkamon::app::AutoplayMove::Kind::TapWorld) {
            lastMove = move.why;
            player->TapWorldNode(move.target);
          } else if (move.kind == Tarkamon::app::AutoplayMove::Kind::TapInterface) {
            lastMove = move.why;
            player->Tap(move.target);
          }
          player->RunFrames(20);  // a player's pace
          return false;
        },
        seconds, "the match reaches its end panel");
    return ended;
  }

  void OpenRewardPackages() {
    player->RunFrames(30);
    player->WaitUntil(
        [&] {
          const Tarkamon::app::AutoplayMove move = Tarkamon::app::NextAutoplayMove();
          if (move.why != "open the reward package") return true;
          lastMove = move.why;
          player->Tap(move.target);
          player->RunFrames(40);
          return false;
        },
        30, "the reward packages are opened");
  }

  static std::string Describe(const FrameNote& f) {
    char line[512];
    const auto& s = f.stats;
    std::snprintf(line, sizeof line,
                  "%7.2f ms  frame %6ld at %7.2f s  %s%s%s: %s, %d drawables (%d world), %d commands, %d uploads "
                  "(%d kpx), %d textures made, %d baked%s%s%s%s",
                  f.cpuMs, f.frame, f.at, f.scene.c_str(), f.sceneAfter != f.scene ? " → " : "",
                  f.sceneAfter != f.scene ? f.sceneAfter.c_str() : "", s.presented ? "drawn" : "not drawn", s.drawables,
                  s.worldDrawables, s.commands, s.textureUploads, s.uploadedPixels / 1000, s.textureCreates, s.baked,
                  s.worldLayerDrawn ? ", world layer drawn" : "", s.worldFromLayer ? ", world from layer" : "",
                  f.move.empty() ? "" : ", after the move: ", f.move.c_str());
    return line;
  }

  void Report(bool ok) {
    const Budgets budget = BudgetsFor(options);
    std::vector<std::string> over;
    char buf[256];
    std::printf("\n== new player's journey at %dx%d (%s, renderer %s): %d of %d matches (%d s each, %d s turns)%s\n",
                options.width, options.height, options.window ? "window" : "headless",
                client->Render().RendererName().c_str(), static_cast<int>(menuAfter.size()), options.matches,
                options.matchSeconds, options.turnSeconds, ok ? "" : " — STOPPED EARLY");
    const auto figures = client->GetEngine().GetFrameStats().Summaries();
    std::printf("%s", engine::FrameStats::Format(figures).c_str());
    for (const auto& f : figures) {
      if (f.frame.max * 1e3 > budget.frameMaxMs) {
        std::snprintf(buf, sizeof buf, "%s: slowest frame %.1f ms > %.0f ms", f.scene.c_str(), f.frame.max * 1e3,
                      budget.frameMaxMs);
        over.push_back(buf);
      }
      if (f.scene == flow::kGameScene && f.frame.p99 * 1e3 > budget.matchP99Ms) {
        std::snprintf(buf, sizeof buf, "%s: p99 %.2f ms > %.0f ms", f.scene.c_str(), f.frame.p99 * 1e3,
                      budget.matchP99Ms);
        over.push_back(buf);
      }
    }
    std::printf("five worst frames (main-thread CPU):\n");
    for (const auto& f : worst) std::printf("  %s\n", Describe(f).c_str());
    // The process holds the embedded backend and its bot too; the main loop's share is the client's frames alone.
    std::printf(
        "CPU while waiting for the opponent: %.1f %% of a core (%.1f s of CPU over %.1f s; main loop %.1f %%)\n",
        waitingShare.Percent(), waitingShare.cpu, waitingShare.wall, waitingShare.MainPercent());
    std::printf("CPU over whole matches: %.1f %% of a core (%.1f s of CPU over %.1f s; main loop %.1f %%)\n",
                matchShare.Percent(), matchShare.cpu, matchShare.wall, matchShare.MainPercent());
    if (waitingShare.Percent() > budget.waitingShare) {
      std::snprintf(buf, sizeof buf, "waiting for the opponent: %.1f %% of a core > %.0f %%", waitingShare.Percent(),
                    budget.waitingShare);
      over.push_back(buf);
    }
    if (matchShare.Percent() > budget.matchShare) {
      std::snprintf(buf, sizeof buf, "whole matches: %.1f %% of a core > %.0f %%", matchShare.Percent(),
                    budget.matchShare);
      over.push_back(buf);
    }
    std::printf("menu resident before the first match %.1f MiB; after each match:", menuBefore / 1024.0);
    for (long kb : menuAfter) std::printf(" %.1f", kb / 1024.0);
    std::printf(" MiB\npeak resident in each match:");
    for (long kb : peaks) std::printf(" %.1f", kb / 1024.0);
    std::printf(" MiB\n");
    if (menuAfter.size() >= 2 && menuAfter.back() - menuAfter.front() > 2 * 1024) {
      std::snprintf(buf, sizeof buf, "menu after match %zu is %.1f MiB above after match 1 (> 2 MiB)", menuAfter.size(),
                    (menuAfter.back() - menuAfter.front()) / 1024.0);
      over.push_back(buf);
    }
    const long peak = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
    if (peak > budget.peakMiB * 1024) {
      std::snprintf(buf, sizeof buf, "peak resident in a match %.1f MiB > %.0f MiB", peak / 1024.0, budget.peakMiB);
      over.push_back(buf);
    }
    if (over.empty()) {
      std::printf("within every budget\n");
    } else {
      std::printf("OVER BUDGET:\n");
      for (const auto& o : over) std::printf("  %s\n", o.c_str());
    }
    std::fflush(stdout);
  }

  Options options;
  testing_support::TempDir data;
  std::unique_ptr<Tarkamon::app::Application> client;
  std::unique_ptr<testing_support::ScriptedPlayer> player;
  Clock::time_point begin, next;
  long frames = 0;
  std::string lastMove;
  std::vector<FrameNote> worst;
  Share waitingShare, matchShare;
  long menuBefore = 0;
  std::vector<long> menuAfter, peaks;
};

// Runs this program again for one size, so each journey has a process (the client's session lives for it).
int RunAt(const char* self, const char* size, int argc, char** argv) {
  std::vector<std::string> args{self, "--size", size};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, raw.data(), environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      options.sizeGiven = std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2;
    } else if (arg == "--matches" && hasValue) {
      options.matches = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--match-seconds" && hasValue) {
      options.matchSeconds = std::max(5, std::atoi(argv[++i]));
    } else if (arg == "--turn-seconds" && hasValue) {
      options.turnSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg.rfind("--benchmark_", 0) != 0) {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (!options.sizeGiven) {
    const int small = RunAt(argv[0], "540x960", argc, argv);
    const int large = RunAt(argv[0], "1080x1920", argc, argv);
    return small || large;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return Journey(options).Run();
}
