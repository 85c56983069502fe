#include "screens/replay/replay_scene.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/dispatch/game.hpp"
#include "game/record/recording_format.hpp"
#include "game/replay/replay_link.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "protocol/wire/protocol.hpp"
#include "screens/match/bot.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/review/review_list.hpp"
#include "ui/numbers/number_converter.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::replay {
namespace {

struct State {
  Playback playback;
  bool faulted = false;
};
State& S() { return engine::SessionParts::Current().Get<State>(); }

// Starts the link with the file, tells of a fault once the playback reaches it, and ends a headless run.
class ReplayDriver : public engine::Component {
 public:
  ReplayLink* link = nullptr;
  engine::Node* banner = nullptr;
  engine::Text* bannerText = nullptr;

 protected:
  void Start() override {
    outbound = link->OnOutbound.Connect([this](const std::string& text) { ShowOwnAction(text); });
    const Playback& playback = S().playback;
    record::Recording recording = record::ReadRecordingFile(playback.file);
    if (recording.Fault)
      engine::log::Error("[Replay] '{}' is broken at line {}: {}", playback.file.string(), recording.Fault->Line,
                         recording.Fault->Reason);
    review::SetReplayedRecording(playback.file);
    link->Play(std::move(recording), playback.speed);
  }

  void Update() override {
    if (!link->Finished()) return;
    if (doneAt < 0) {
      doneAt = engine::Time::UnscaledTime();
      if (const auto& fault = link->Fault()) {
        S().faulted = true;
        theme::SetLabel(
            bannerText,
            fmt::format(
                "بازپخش در خط {} متوقف شد: ضبط این بازی از آن‌جا خراب است",
                RTLNumberFormatter::Format(static_cast<std::int64_t>(fault->Line))));
        banner->SetActive(true);
      }
      engine::log::Info("[Replay] Playback ended after {} messages{}", link->MessagesFed(),
                        link->Fault() ? " at a fault of the recording" : "");
    }
    if (!settled && engine::Time::UnscaledTime() - doneAt >= kSettleSeconds) {
      settled = true;
      LogEndPanel();
      if (S().playback.quitWhenDone) engine::Engine::Current().Quit();
    }
  }

 private:
  // What the end panel shows once the playback has settled (digits in Latin), to hold against the live match's.
  static void LogEndPanel() {
    const UiController* controller = UiController::Instance();
    const auto* panel = controller ? controller->GetPanel<scene::Game_EndPanel>() : nullptr;
    if (!panel || !panel->GetNode()->ActiveInHierarchy()) {
      engine::log::Info("[Replay] Settled with no end panel shown");
      return;
    }
    auto shown = [](const engine::Text* text) {
      return text ? NumberConverter::ToEnglishNumbers(text->GetText()) : std::string("-");
    };
    engine::log::Info("[Replay] End panel: result '{}', scores {} to {}", shown(panel->resultText),
                      shown(panel->playerScore), shown(panel->opponentScore));
  }

  // The player's own taps are not in the recording, only what they sent: the question they opened shows in its
  // panel and the option they chose is chosen there, as on the day (no socket: the panel's answer goes nowhere).
  static void ShowOwnAction(const std::string& text) {
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object() || !message.contains("data") || !message["data"].is_object()) return;
    const auto& user = TarkamonClient::User();
    const std::string type = message.value("type", "");
    if (!user || message.value("client_id", "") != user->Account.UserId) return;  // a bot's action, not the player's
    // The bot's attacks go out in the player's name too; only the player's own turn had its taps.
    const Game* game = Game::Instance();
    const GameState* state = game ? game->GameState() : nullptr;
    if (!state || state->CurrentTurn != user->Account.UserId) return;
    const nlohmann::json& data = message["data"];
    if (!data.contains("id") || !data["id"].is_number_integer()) return;
    const std::int64_t id = data["id"].get<std::int64_t>();
    scene::TileManager* tiles = engine::Engine::Current().FindObjectOfType<scene::TileManager>();
    UiController* controller = UiController::Instance();
    if (!tiles || !controller || id < 0 || static_cast<std::size_t>(id) >= tiles->tiles.size()) return;
    scene::Tile* tile = tiles->tiles[static_cast<std::size_t>(id)];
    if (type == protocol::kOpenQuestion) {
      controller->OpenView<scene::Game_QuestionPanel>();
      if (auto* panel = controller->GetPanel<scene::Game_QuestionPanel>()) panel->LoadQuestion(tile);
    } else if (type == protocol::kAnswerQuestion && data.contains("selected_option") &&
               data["selected_option"].is_string() && tile->Question) {
      const std::string answer = data["selected_option"].get<std::string>();
      const auto& options = tile->Question->Options;
      const auto at = std::find(options.begin(), options.end(), answer);
      auto* panel = controller->GetPanel<scene::Game_QuestionPanel>();
      if (panel && at != options.end()) panel->OnOptionClicked(answer, static_cast<std::int32_t>(at - options.begin()));
    }
  }

  engine::ScopedConnection outbound;
  double doneAt = -1;
  bool settled = false;
};

}  // namespace

void SetPlayback(Playback playback) { S().playback = std::move(playback); }
bool PlaybackFaulted() { return S().faulted; }

void BuildReplayScene(engine::Scene& scene) {
  scene::GameSceneParts parts = scene::BuildGameScene(scene);
  // The bot's turns were played on the day and are in the recording: a driver choosing afresh (at random) would
  // show another match, and differently on every playback.
  for (scene::Bot* bot : engine::Engine::Current().FindObjectsOfType<scene::Bot>(true)) engine::Destroy(bot->GetNode());
  engine::Node* node = engine::CreateNode("Replay");
  auto* link = node->AddComponent<ReplayLink>();
  auto* driver = node->AddComponent<ReplayDriver>();
  driver->link = link;
  // The banner lies above every panel: it is the canvas's last child.
  engine::Node* banner = engine::ui::CreateRect(parts.canvas, "ReplayFault", {0, -160}, {1000, 200}, {0.5f, 1});
  theme::MakeCard(banner, "Card", {0, 0}, {1000, 200}, theme::Ruby);
  driver->bannerText = theme::MakeFittedLabel(banner, "Text", "", theme::BodySize, {0, 0}, {920, 160}, theme::OnAction,
                                              engine::TextAnchor::MiddleCenter);
  driver->banner = banner;
  banner->SetActive(false);
}

void RegisterReplayScene(engine::Engine& engine) { engine.RegisterScene(kReplayScene, BuildReplayScene); }

}  // namespace Tarkamon::replay
