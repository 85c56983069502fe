// The "Gallery" scene: one screen that shows the interface kit at work, for looking at it (tarkamon --scene Gallery,
// or --headless --screenshot). A Persian paragraph with digits and a Latin word, buttons that squash and spring,
// a filling bar and a radial timer, a proportional row, a waving flag that can be pulled, the keep-the-ball-up toy
// with its star effect, a coin counter, floating texts and an error card. A demo driver keeps it moving: it taps the
// ball, asks for floating texts and shows the error card, so a screenshot catches everything in action.
#pragma once

namespace engine {
class Engine;
}

namespace Tarkamon::scenes {

inline constexpr const char* kGalleryScene = "Gallery";

void RegisterGalleryScene(engine::Engine& engine);

}  // namespace Tarkamon::scenes
