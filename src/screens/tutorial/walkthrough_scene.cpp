/*
 * Builds the tutorial from parsed walkthrough data and hands back the manager that plays it. The
 * canvas is made inactive, then filled with the mock match, the bubble and the manager. The
 * manager is wired to their nodes, and the object names in steps and lines are looked up in the
 * mock match's table. Activation comes last, once the step list and the notice are in place.
 * Problems in the data are logged and the build goes on with whatever remains.
 */
#include "screens/tutorial/walkthrough_scene.hpp"

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/tutorial/mascot_art.hpp"
#include "screens/tutorial/mock_match.hpp"
#include "screens/tutorial/skip_control.hpp"
#include "screens/tutorial/tuturial_manager.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::tutorial {
namespace {

using engine::Node;
namespace ui = engine::ui;

// Raw pointers to the bubble parts that the manager drives; BuildWalkthrough copies them into the
// manager's fields.
struct Bubble {
  Node* root = nullptr;
  engine::Image* picture = nullptr;
  engine::Text* line = nullptr;
  engine::Image* lockFill = nullptr;
  Node* cue = nullptr;
};

// The returned root is the card image's parent, so hiding it hides the card, picture, text and bar
// together. Positions are relative to that root: the picture is centred at y 40 and is 320 high,
// so it reaches 200 where the card's half height is 190.
Bubble BuildBubble(Node* canvas) {
  Bubble b;
  engine::Image* card = theme::MakeCard(canvas, "avatar", {0, -716}, {984, 380});
  b.root = card->GetNode()->Parent();
  b.root->AddComponent<engine::CanvasGroup>();
  // The mascot stands at the bubble's right (reading order) and leans out over its top edge.
  b.picture = ui::CreateImage(b.root, "mirzolanImage", {1, 1, 1, 1}, {330, 40}, {320, 320});
  b.picture->preserveAspect = true;
  // Keeps the picture out of hit testing, so it takes no taps.
  b.picture->raycastTarget = false;
  b.line = theme::MakeLabel(b.root, "mirzolanMassage", "", theme::BodySize, {-130, 40}, {600, 250});
  b.line->lineSpacing = 1.1f;
  // Says that the line waits for a tap; hidden on a line whose tap belongs to the spot it names.
  b.cue = theme::MakeFittedLabel(b.root, "continueCue", "برای ادامه بزنید", theme::CaptionSize, {-150, -112}, {640, 44},
                                 theme::InkMuted, engine::TextAnchor::MiddleLeft)
              ->GetNode();
  theme::ProgressBar* lock =
      theme::MakeProgressBar(b.root, "avatarTimeFillImage", {-150, -148}, {640, 20}, theme::Secondary);
  b.lockFill = lock->fill;
  // The lock bar starts full.
  b.lockFill->fillAmount = 1;
  b.root->SetActive(false);
  return b;
}

// The floating "your turn" notice, when no scene before this one has made the spawner.
void EnsureHoverTexts(Node* canvas) {
  if (HoverTextSpawner::Instance()) return;
  Node* layer = ui::CreateCanvas("HoverTexts");
  // The layer stays inactive until the spawner has its spawn point and its items, so it never runs
  // half configured.
  layer->SetActive(false);
  Node* spawn = ui::CreateRect(layer, "SpawnPoint", {0, 200}, {10, 10});
  spawn->AddComponent<engine::CanvasGroup>();
  auto* spawner = layer->AddComponent<HoverTextSpawner>();
  spawner->spawnPoint = spawn;
  // The inner lambda keeps the bare pointer and runs later, whenever the template makes a notice.
  // The words must therefore outlive this function, which string literals do; a temporary string's
  // buffer would dangle.
  auto text = [](const char* id, const char* words) {
    engine::NodeTemplate t([words](Node* parent) -> Node* {
      engine::Image* pill = theme::MakeCard(parent, "Notice", {0, 0}, {640, 140}, theme::BackgroundDeep);
      theme::MakeLabel(pill->GetNode()->Parent(), "Label", words, theme::HeadingSize, {0, 0}, {600, 110}, theme::Gold,
                       engine::TextAnchor::MiddleCenter);
      return pill->GetNode()->Parent();
    });
    return HoverItem{id, t};
  };
  spawner->hoverItems = {text("player_turn", "\u0646\u0648\u0628\u062A \u0634\u0645\u0627\u0633\u062A!"),
                         text("enemy_turn", "\u0646\u0648\u0628\u062A \u062D\u0631\u06CC\u0641")};
  layer->SetActive(true);
  (void)canvas;
}

// Looks the names up in the mock match's object table, keeping their order. An unknown name is
// logged and left out, so the result can be shorter than the input: with "x" unknown, {"a", "x",
// "b"} gives the nodes of a and b. The label only serves the error text.
std::vector<Node*> Resolve(const MockMatch& match, const std::vector<std::string>& names, const std::string& label) {
  std::vector<Node*> out;
  for (const auto& name : names) {
    auto it = match.objects.find(name);
    if (it == match.objects.end()) {
      engine::log::Error("[Tutorial] {}: there is no object '{}' to show or hide; it is ignored", label, name);
      continue;
    }
    out.push_back(it->second);
  }
  return out;
}

}  // namespace

TuturialManager* BuildWalkthrough(const WalkthroughData& data) {
  for (const auto& error : data.errors) engine::log::Error("[Tutorial] {}", error);
  // An event system that already exists is kept; one is made only when the search finds none.
  if (!engine::Engine::Current().FindObjectOfType<engine::EventSystem>(true))
    engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();

  Node* canvas = ui::CreateCanvas("Canvas");
  // Inactive while the parts are made and wired, so the manager does not start with null fields or
  // an empty step list.
  canvas->SetActive(false);
  theme::MakeBackground(canvas);
  // Must come before the steps are read, because Resolve searches this match's objects.
  MockMatch match = BuildMockMatch(canvas);
  Bubble bubble = BuildBubble(canvas);

  auto* manager = canvas->AddComponent<TuturialManager>();
  manager->touchDelay = data.touchDelay;
  manager->roundNumber = data.roundNumber;
  manager->gameTime = data.gameTime;
  manager->maxTimePerTurn = data.maxTimePerTurn;
  manager->remainingTimeText = match.remainingTimeText;
  manager->roundNumberText = match.roundNumberText;
  manager->roundActivePoint = match.roundActivePoint;
  manager->roundTimeFillImage = match.roundTimeFillImage;
  manager->avatarTimeFillImage = bubble.lockFill;
  manager->topImage = match.topImage;
  manager->playerColor = theme::PlayerSide;
  manager->oponnentColor = theme::OpponentSide;
  manager->touchRect = match.touchRect;
  manager->uiTouchRect = match.uiTouchRect;
  manager->avatar = bubble.root;
  manager->mirzolanImage = bubble.picture;
  manager->mirzolanMassage = bubble.line;
  manager->continueCue = bubble.cue;

  for (size_t i = 0; i < data.steps.size(); ++i) {
    const StepData& s = data.steps[i];
    // The parser's label wins because it carries the number in the file. If the file's third step
    // was dropped, its fourth sits at index 2 and would be called "step 3" here. The fallback
    // serves data built without labels.
    const std::string label = s.label.empty() ? fmt::format("step {} '{}'", i + 1, s.name) : s.label;
    Mirzolan step;
    step.partName = s.name;
    step.isUiTouch = s.uiTouch;
    step.useTouch = s.useTouch;
    step.delay = s.delay;
    step.turnNumber = s.turnNumber;
    step.clipName = s.sound;
    step.addTurn = s.addTurn;
    step.isOponnent = s.opponent;
    step.targetTouchPos = s.target;
    step.targetTouchSize = s.targetSize;
    step.avtiveAction = Resolve(match, s.show, label);
    step.deactiveAction = Resolve(match, s.hide, label);
    step.avtiveEndAction = Resolve(match, s.endShow, label);
    step.deactiveEndAction = Resolve(match, s.endHide, label);
    for (const LineData& l : s.lines) {
      TuturialPart line;
      line.sprite = MascotSprite(l.mood);
      line.massage = l.text;
      line.clipName = l.sound;
      line.avtiveAction = Resolve(match, l.show, label);
      line.deactiveAction = Resolve(match, l.hide, label);
      step.mirzolanPart.push_back(std::move(line));
    }
    manager->mirzolans.push_back(std::move(step));
  }
  // An empty list is reported but does not stop the build: the manager is still completed,
  // activated and returned.
  if (manager->mirzolans.empty()) engine::log::Error("[Tutorial] The walkthrough has no usable steps; it ends at once");
  BuildSkipControl(canvas, manager);
  // "آماده‌سازی بازی…"
  engine::Image* notice = theme::MakeCard(canvas, "finishingNotice", {0, -716}, {720, 200}, theme::BackgroundDeep);
  theme::MakeLabel(notice->GetNode()->Parent(), "Label",
                   "\u0622\u0645\u0627\u062F\u0647\u200C\u0633\u0627\u0632\u06CC \u0628\u0627\u0632\u06CC\u2026",
                   theme::HeadingSize, {0, 0}, {660, 120}, theme::OnDark, engine::TextAnchor::MiddleCenter);
  // The card's parent is stored, so showing or hiding the notice takes its label along. It has the
  // bubble's position, y -716, and starts hidden.
  manager->finishingNotice = notice->GetNode()->Parent();
  manager->finishingNotice->SetActive(false);
  EnsureHoverTexts(canvas);
  // From here the manager can run, so anything it reads must be set above this line.
  canvas->SetActive(true);
  return manager;
}

// The scene argument is not used: the nodes go into the active scene.
void BuildWalkthroughScene(engine::Scene&) {
  ScreenBounds bounds;
  // Map steps give their target in the map's space, so the bounds need the map's origin to judge
  // where it lands on the screen. With the default half width of 540 and margin of 60, a centre
  // may sit between x -480 and 480.
  bounds.mapOffset = kMapOffset;
  BuildWalkthrough(LoadWalkthrough(DefaultWalkthroughFile(), bounds));
}

}  // namespace Tarkamon::tutorial
