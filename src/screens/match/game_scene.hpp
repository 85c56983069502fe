// The match scene "Game": the map layer under an orthographic camera, the interface layer above it (the match
// panels) and the managers it expects. RegisterGameScene registers it under flow::kGameScene; BuildGameScene is
// what the registered builder runs, and gives tests and the developer tools the pieces it made.
#pragma once

#include <functional>

namespace engine {
class Camera;
class Engine;
class Node;
class Scene;
}  // namespace engine

namespace Tarkamon {
class CameraController;
class Game;
}  // namespace Tarkamon

namespace Tarkamon::scene {

class GameManager;
class MapFraming;
class TileManager;

struct GameSceneParts {
  Game* game = nullptr;
  GameManager* gameManager = nullptr;
  TileManager* tileManager = nullptr;
  engine::Camera* camera = nullptr;
  CameraController* cameraController = nullptr;
  MapFraming* framing = nullptr;
  engine::Node* mapLayer = nullptr;
  engine::Node* canvas = nullptr;
};

// What a developer tool adds to the match's interface, run with the interface canvas right after the match panels
// are built (before the match controller and the view stack): the panel previews. The game itself adds nothing.
using MatchPanelsExtension = std::function<void(engine::Node* canvas)>;

GameSceneParts BuildGameScene(engine::Scene& scene, const MatchPanelsExtension& extension = {});
void RegisterGameScene(engine::Engine& engine, MatchPanelsExtension extension = {});

}  // namespace Tarkamon::scene
