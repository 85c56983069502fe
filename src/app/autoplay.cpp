#include "app/autoplay.hpp"

#include <functional>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/tile.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/numbers/number_converter.hpp"

namespace Tarkamon::app {
namespace {

constexpr int kOptions = 4;

// Left on an end panel whose review the autoplayer has opened, so it is opened once.
class ReviewedMark : public engine::Component {};

engine::Node* Walk(engine::Node* node, const std::string& name) {
  if (!node || !node->ActiveInHierarchy()) return nullptr;
  if (node->Name() == name) return node;
  for (const auto& child : node->Children())
    if (engine::Node* found = Walk(child.get(), name)) return found;
  return nullptr;
}

// A view that is open: active and not faded out.
bool ViewShown(const std::string& name) {
  engine::Node* node = FindShown(name);
  if (!node) return false;
  auto* group = node->GetComponent<engine::CanvasGroup>();
  return !group || group->alpha > 0.5f;
}

AutoplayMove Tap(engine::Node* node, std::string why) {
  return {AutoplayMove::Kind::TapInterface, node, std::move(why)};
}

// The players bar shows whose turn it is; the same fact, read from the match state. Only a match that has started
// and not ended has turns: the state the server answers before the start names a turn too.
bool MyTurn() {
  auto* game = Game::Instance();
  const auto* state = game ? game->GameState() : nullptr;
  const auto& user = TarkamonClient::User();
  return game && game->IsMatchRunning() && state && user && state->CurrentTurn == user->Account.UserId;
}

// One line per question card of the open review, as the player reads it (digits in Latin): its heading, then each
// option with its marks, then the verdict's line when it has one. End-to-end tests hold it against the verdicts.
void LogReview(engine::Node* review) {
  for (int i = 1;; ++i) {
    engine::Node* card = Walk(review, "Question" + std::to_string(i));
    if (!card) break;
    auto text = [card](const std::string& name) -> std::string {
      engine::Node* node = Walk(card, name);
      auto* label = node ? node->GetComponent<engine::Text>() : nullptr;
      return label ? NumberConverter::ToEnglishNumbers(label->GetText()) : std::string();
    };
    std::string line = text("Heading");
    for (int o = 1; o <= kOptions; ++o)
      if (std::string option = text("Option" + std::to_string(o)); !option.empty()) line += " | " + option;
    if (std::string verdict = text("Verdict"); !verdict.empty()) line += " | " + verdict;
    engine::log::Info("[Autoplay] review {}: {}", i, line);
  }
}

AutoplayMove MatchMove() {
  if (ViewShown("Game_QuestionPanel")) {
    // A question of a match that is over, or not yet begun, is not answered.
    if (!MyTurn()) return {};
    for (int i = 1; i <= kOptions; ++i) {
      engine::Node* option = FindShown("AnswerOption" + std::to_string(i));
      if (ShownAndTappable(option)) return Tap(option, "answer");
    }
    // A question that has had its verdict closes by itself; one left waiting can be closed.
    if (engine::Node* close = FindShown("exitButton"); ShownAndTappable(close)) return Tap(close, "close the question");
    return {};
  }
  if (ViewShown("Game_EndPanel")) {
    // The review of the match's questions once, read into the log when first seen, then back to the menu.
    engine::Node* panel = FindShown("Game_EndPanel");
    if (engine::Node* review = FindShown("ReviewList")) {
      if (panel && !panel->GetComponent<ReviewedMark>()) {
        LogReview(review);
        panel->AddComponent<ReviewedMark>();
      }
      if (engine::Node* close = Walk(review, "closeButton"); ShownAndTappable(close))
        return Tap(close, "close the review");
      return {};
    }
    if (engine::Node* open = FindShown("reviewButton");
        ShownAndTappable(open) && panel && !panel->GetComponent<ReviewedMark>())
      return Tap(open, "open the review");
    if (engine::Node* back = FindShown("returnButton"); ShownAndTappable(back)) return Tap(back, "back to the menu");
    return {};
  }
  // Between the end and its panel (the camera pulls back first) there is nothing left to play.
  if (const auto* manager = scene::GameManager::Instance(); manager && manager->isGameend) return {};
  if (!MyTurn() || ViewShown("Game_IntroPanel")) return {};
  for (auto* tile : engine::Engine::Current().FindObjectsOfType<scene::Tile>())
    if (tile->isAttackable) return {AutoplayMove::Kind::TapWorld, tile->GetNode(), "attack"};
  return {};
}

// A text of the end panel as the player reads it, digits in Latin; "-" when it is not shown.
std::string ShownText(const char* name) {
  engine::Node* node = FindShown(name);
  auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
  return text ? NumberConverter::ToEnglishNumbers(text->GetText()) : std::string("-");
}

// One line for the log (and the end-to-end tests that compare both seats with the backend): who played whom and
// what the end panel shows.
void LogEndPanel() {
  const auto& user = TarkamonClient::User();
  const auto* session = GameSession::Instance();
  const auto* opponent = session ? session->MatchedPlayer() : nullptr;
  engine::log::Info("[Autoplay] end panel of {} against {}: result '{}', scores {} to {}, xp {}, cups {}",
                    user ? user->Account.UserId : std::string("-"), opponent ? opponent->UserID : std::string("-"),
                    ShownText("resultText"), ShownText("playerScore"), ShownText("opponentScore"),
                    ShownText("rewardXpText"), ShownText("rewardScoreText"));
}

}  // namespace

engine::Node* FindShown(const std::string& name) {
  auto& engine = engine::Engine::Current();
  for (engine::Scene* scene : {engine.ActiveScene(), &engine.PersistentScene()}) {
    if (!scene) continue;
    for (const auto& root : scene->Roots())
      if (engine::Node* found = Walk(root.get(), name)) return found;
  }
  return nullptr;
}

bool ShownAndTappable(const engine::Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  auto* control = node->GetComponent<engine::Selectable>();
  return !control || (control->IsInteractable() && engine::CanvasGroup::AllowsInteraction(node));
}

AutoplayMove NextAutoplayMove() {
  // The error box is above everything: its one button is the way on.
  if (auto* box = ErrorPanel::Instance();
      box && box->IsShown() && box->actionButton && ShownAndTappable(box->actionButton->GetNode()))
    return Tap(box->actionButton->GetNode(), "dismiss the error");
  auto* scene = engine::Engine::Current().ActiveScene();
  const std::string name = scene ? scene->Name() : std::string();
  auto first = [](std::initializer_list<const char*> names, const char* why) -> AutoplayMove {
    for (const char* n : names)
      if (engine::Node* node = FindShown(n); ShownAndTappable(node)) return Tap(node, why);
    return {};
  };
  if (name == flow::kTutorialScene) return first({"skipConfirmButton", "skipButton"}, "skip the tutorial");
  if (name == flow::kAuthScene) return first({"guestButton"}, "sign in as a guest");
  if (name == flow::kMenuScene) {
    // A reward package opens with taps (the touch reaches it wherever it lands on the dimmed screen).
    if (engine::Node* package = FindShown("Package")) return Tap(package, "open the reward package");
    if (ViewShown("Menu_SearchingPanel")) return {};
    return first({"playButton"}, "play");
  }
  if (name == flow::kGameScene) return MatchMove();
  return {};
}

void Autoplayer::Update() {
  const double now = engine::Time::RealtimeSinceStartup();
  if (now < next) return;
  next = now + pause;
  AutoplayMove move = NextAutoplayMove();
  if (move.kind == AutoplayMove::Kind::Wait || !move.target) return;
  engine::Vec2 point;
  if (move.kind == AutoplayMove::Kind::TapWorld) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    point = engine::RectTransformUtility::WorldToScreenPoint(camera, move.target->WorldPosition());
  } else {
    auto* rect = move.target->GetComponent<engine::RectTransform>();
    if (!rect) return;
    auto corners = rect->GetWorldCorners();
    point = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  if (move.target->Name() == "returnButton" && ViewShown("Game_EndPanel")) LogEndPanel();
  engine::log::Info("[Autoplay] {} ({})", move.why, move.target->Name());
  engine::Input::QueueMouseMove(point);
  engine::Input::QueueMouseButton(engine::mouse::kLeft, true, point);
  engine::Input::QueueMouseButton(engine::mouse::kLeft, false, point);
}

}  // namespace Tarkamon::app
