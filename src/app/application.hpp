// The client from start to exit: files and logging, configuration and stored settings, the window, the scenes and
// the frame loop, then an orderly shutdown (OnApplicationQuit to every component, scenes torn down, window closed).
// Returns the process exit code: 0 after a clean run (including window close and SIGINT/SIGTERM), 1 when the
// window cannot be opened (also when there is no display and --headless was not given) or the requested screenshot
// was not written, 2 for an unknown start scene.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.hpp"
#include "engine/core/event.hpp"

namespace engine {
class Engine;
class RenderContext;
}  // namespace engine

namespace Tarkamon {
class Session;
}

namespace Tarkamon::app {

class EmbeddedBackend;

int RunApplication(const AppOptions& options);

// The same client in steps, for a program (or a test) that drives the frames itself: Start, then Step or Run,
// then Finish. One at a time per process.
class Application {
 public:
  explicit Application(AppOptions options);
  ~Application();  // finishes when Finish was not called
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Files, configuration, backend, engine, window and the first scene: 0 when running, else the exit code.
  int Start();
  void Step();  // one frame
  void Run();   // frames until quit, at the target rate
  bool QuitRequested() const;
  // The orderly shutdown; returns the exit code. Once.
  int Finish();

  engine::Engine& GetEngine() const { return *engine; }
  engine::RenderContext& Render() const { return *render; }
  // The backend started in this process, or null when an address is configured.
  EmbeddedBackend* Backend() const { return backend.get(); }
  long FramesRun() const { return framesRun; }

 private:
  AppOptions options;
  std::unique_ptr<Session> session;  // the player's session, for the run
  std::unique_ptr<EmbeddedBackend> backend;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderContext> render;
  long framesRun = 0;
  engine::ScopedConnection historyWriter;  // each recorded match into the history as it ends
  std::string sceneAwaitingFrame;          // logged at its first drawn frame, for reading start-up times
  bool started = false, finished = false;
};

}  // namespace Tarkamon::app
