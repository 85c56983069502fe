/*
 * Builds the node tree of the video walkthrough in code and joins it to the parsed data.
 * BuildVideoWalkthroughScene loads the default file and passes the result to
 * BuildVideoWalkthrough, which puts the video surface, tap target and bubble on one canvas and
 * hands them to a Tuturial component there. A tap on the target leads back to that component
 * through GoNext.
 */
#include "screens/tutorial/video_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/video/video_player.hpp"
#include "engine/video/video_surface.hpp"
#include "screens/tutorial/mascot_art.hpp"
#include "screens/tutorial/tuturial.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::tutorial {

using engine::Node;
namespace ui = engine::ui;

Tuturial* BuildVideoWalkthrough(const VideoWalkthroughData& data) {
  // Errors do not stop the build: they are logged, and the scene is made from the parts that could
  // be read, even if there are none.
  for (const auto& error : data.errors) engine::log::Error("[Tutorial] {}", error);
  if (!engine::Engine::Current().FindObjectOfType<engine::EventSystem>(true))
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();

  Node* canvas = ui::CreateCanvas("Canvas");
  // The canvas stays inactive until the references, parts and click listener are in place, and is
  // switched on as the last step.
  canvas->SetActive(false);
  theme::MakeBackground(canvas);

  // The clips are portrait, like the screen; the surface shrinks to 0.7 when the walkthrough starts.
  Node* surface = ui::CreateRect(canvas, "rawImage", {0, 60}, {theme::ReferenceWidth, theme::ReferenceHeight});
  engine::RawImage* raw = surface->AddComponent<engine::video::VideoSurface>();
  raw->raycastTarget = false;
  auto* player = surface->AddComponent<engine::video::VideoPlayer>();
  player->targetImage = raw;

  // The tap target lives in the video's own space, so a position names a spot of the clip.
  Node* touch = ui::CreateRect(surface, "touchPoint", {}, {220, 220});
  engine::Button* touchButton = ui::CreateButton(touch, "touchButton", {1, 1, 1, 1}, {}, {220, 220});
  touchButton->GetComponent<engine::Image>()->sprite = art::Circle(220, {1, 1, 1, 0.15f}, theme::Gold, 14);
  touch->SetActive(false);

  Node* area = ui::CreateRect(canvas, "BubbleArea", {-200, -600}, {10, 10});
  engine::Image* card = theme::MakeCard(area, "avatar", {1500, -75}, {860, 340});
  // The card's parent serves as the bubble: the canvas group, picture and text are attached there,
  // so hiding that node hides them together with the card.
  Node* bubble = card->GetNode()->Parent();
  auto* group = bubble->AddComponent<engine::CanvasGroup>();
  engine::Image* picture = ui::CreateImage(bubble, "avatarImage", {1, 1, 1, 1}, {300, 40}, {280, 280});
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  engine::Text* line = theme::MakeLabel(bubble, "text", "", theme::BodySize, {-120, 0}, {560, 280});
  auto* avatar = bubble->AddComponent<TAvatar>();
  avatar->avatarImage = picture;
  avatar->text = line;
  avatar->canvasGroup = group;
  // A group without lines still gets an entry, so positions in avatar->parts match those in
  // data.avatar.
  for (const auto& lines : data.avatar) {
    AvatarParts parts;
    for (const auto& l : lines) parts.parts.push_back({MascotSprite(l.mood), l.text});
    avatar->parts.push_back(std::move(parts));
  }
  bubble->SetActive(false);

  auto* walkthrough = canvas->AddComponent<Tuturial>();
  walkthrough->videoPlayer = player;
  walkthrough->touchPoint = touch;
  walkthrough->avatar = avatar;
  walkthrough->rawImage = raw;
  // The values are matched by position, and three bools stand side by side, so a changed field
  // order in the element type could compile and still mix them up.
  for (const auto& p : data.parts)
    walkthrough->tParts.push_back({p.clip, p.isTouch, p.autoNext, p.isAvatar, p.targetPos, p.audioName});
  avatar->tuturial = walkthrough;
  touchButton->onClick.AddListener([walkthrough] { walkthrough->GoNext(); });
  canvas->SetActive(true);
  return walkthrough;
}

void BuildVideoWalkthroughScene(engine::Scene&) {
  BuildVideoWalkthrough(LoadVideoWalkthrough(DefaultVideoWalkthroughFile()));
}

}  // namespace Tarkamon::tutorial
