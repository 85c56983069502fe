// The interface's per-frame update of pending work (layout rebuilds) before drawing: run from the current
// RenderContext's pre-draw step, or, without one, in the engine's Render stage. It runs once per frame at most.
#pragma once

namespace engine::ui {

// Makes sure the update is hooked into the current Engine (and RenderContext); called by whatever queues work.
void EnsureCanvasUpdate();
// Runs the pending work now.
void RunCanvasUpdate();

}  // namespace engine::ui
