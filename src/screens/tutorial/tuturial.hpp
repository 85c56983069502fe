// The video walkthrough: short clips played one after another (Parts), each with an optional sound, an optional
// mascot bubble (TAvatar, line groups of PartSetop) and an optional tap target. After the last part the tutorial
// flag "Tuturial" = 1 is stored and the scene "Loading" opens. The first entry of tParts is never played: GoNext
// moves on before it starts a part.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class Node;
class Image;
class Text;
class RawImage;
class CanvasGroup;
class RectTransform;
namespace video {
class VideoPlayer;
}
}  // namespace engine

namespace Tarkamon {

class TAvatar;

struct Parts {
  std::filesystem::path clip;
  bool isTouch = false;
  bool autoNext = false;
  bool isAvatar = false;
  engine::Vec2 targetPos;
  std::string audioName;
};

struct PartSetop {
  engine::SpritePtr avatarSprite;
  std::string textMassage;
};

struct AvatarParts {
  std::vector<PartSetop> parts;
  int index = 0;
};

class Tuturial : public engine::Component {
 public:
  engine::video::VideoPlayer* videoPlayer = nullptr;
  engine::Node* touchPoint = nullptr;
  TAvatar* avatar = nullptr;
  std::vector<Parts> tParts;
  engine::RawImage* rawImage = nullptr;
  int index = 0;

  void GoNext();
  void PartStart();
  void WaitPlayer();
  void OnvideoEnd(engine::video::VideoPlayer* player);
  bool Ended() const { return ended; }

 protected:
  void Start() override;

 private:
  bool ended = false;
  engine::ScopedConnection videoEnded;
};

class TAvatar : public engine::Component {
 public:
  engine::Image* avatarImage = nullptr;
  engine::Text* text = nullptr;
  Tuturial* tuturial = nullptr;
  std::vector<AvatarParts> parts;
  engine::CanvasGroup* canvasGroup = nullptr;
  int currentIndex = 0;

  void Play();
  void Clicked();

 protected:
  void Start() override;
  void Update() override;

 private:
  bool placed = false;
};

}  // namespace Tarkamon
