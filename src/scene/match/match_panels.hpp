// The match scene's interface layer: question and hint panels, players bar, intro and end panels, stickers and
// the bot driver. The match scene's builder calls this once with its interface canvas.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::scene {

void BuildMatchPanels(engine::Node* canvas);

}  // namespace Tarkamon::scene
