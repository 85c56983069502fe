// The match scene's interface layer: the players bar, the question and hint panels, the intro, the end panel (and
// the separate draw and lose panels), the sticker panel with the floating stickers, the bot driver, the desktop
// keys, the match's effects and sounds. The match scene's builder calls this once with its interface canvas, after
// the persistent services (sound, floating texts, number counter) exist and before it makes the view stack.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::scene {

void BuildMatchPanels(engine::Node* canvas);

}  // namespace Tarkamon::scene
