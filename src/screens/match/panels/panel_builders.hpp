// The node trees of the match panels, in the look of the theme, at the 1080 × 1920 reference size. Each builder
// makes its view under `parent` (stretched over it), wires the view's fields to its parts and returns the view.
// The view stack of the scene, created afterwards, finds them and sets their flags' effect.
#pragma once

namespace engine {
class Node;
}

namespace Tarkamon::scene {

class Game_QuestionPanel;
class Game_HintPanel;
class Game_ProfilesPanel;
class Game_IntroPanel;
class Game_EndPanel;
class Game_DrawPanel;
class Game_LosePanel;
class Game_EmojiPanel;
class StickerSpawner;

namespace builders {

Game_ProfilesPanel* BuildProfilesPanel(engine::Node* parent);
Game_QuestionPanel* BuildQuestionPanel(engine::Node* parent);
Game_HintPanel* BuildHintPanel(engine::Node* parent);
Game_IntroPanel* BuildIntroPanel(engine::Node* parent);
Game_EndPanel* BuildEndPanel(engine::Node* parent);
Game_DrawPanel* BuildDrawPanel(engine::Node* parent);
Game_LosePanel* BuildLosePanel(engine::Node* parent);
// The sticker pop-up and, on the interface layer (`hud`), its button and the two sides where stickers float.
Game_EmojiPanel* BuildEmojiPanel(engine::Node* parent, engine::Node* hud, StickerSpawner* spawner);

// Shared parts.
engine::Node* AttachPoint(engine::Node* parent, const char* name, float x, float y, float scale);

}  // namespace builders
}  // namespace Tarkamon::scene
