#include "engine/ui/canvas_update.hpp"

#include <cstdint>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/render/render_context.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/layout_element.hpp"

namespace engine::ui {
namespace {

// Each registration's callback owns a token; the token expires with the engine or context that owns the callback,
// so a new one (even at the same address) is registered again.
struct Hook {
  std::weak_ptr<int> engineToken, contextToken;
  RenderContext* context = nullptr;
  std::int64_t lastFrame = -1;
};

Hook& H() {
  static Hook hook;
  return hook;
}

void RunOncePerFrame() {
  Hook& h = H();
  if (Engine::TryCurrent() && Engine::TryCurrent()->InFrame()) {
    if (h.lastFrame == Time::FrameCount()) return;
    h.lastFrame = Time::FrameCount();
  }
  RunCanvasUpdate();
}

}  // namespace

void RunCanvasUpdate() { LayoutRebuilder::RebuildPending(); }

void EnsureCanvasUpdate() {
  Hook& h = H();
  if (Engine* engine = Engine::TryCurrent(); engine && h.engineToken.expired()) {
    auto token = std::make_shared<int>(0);
    h.engineToken = token;
    h.lastFrame = -1;
    engine->AddStageCallback(Stage::Render, [token] { RunOncePerFrame(); });
  }
  RenderContext* context = RenderContext::Current();
  if (context && (h.contextToken.expired() || h.context != context)) {
    auto token = std::make_shared<int>(0);
    h.contextToken = token;
    h.context = context;
    context->AddPreDrawCallback([token] { RunOncePerFrame(); });
  }
}

}  // namespace engine::ui
