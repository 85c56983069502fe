// A whole match against a server bot, played by the client as a player would: the stand-in backend runs on
// loopback with a short match (60 s, 10 s turns, a bot at once), both sides on one clock that the test moves frame
// by frame; the client signs in as a guest, searches, goes through the intro, and on each of its turns taps an
// attackable tile and then an option. At the end the end panel must show the result, scores and rewards the
// backend stored, and the wallet must have changed by the entry fee and the match's gold.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_context.hpp"
#include "engine/store/config.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "game/session/match_maker.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/game_scene.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/map/tile_manager.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "server/app/server.hpp"
#include "server/player/player_store.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace {

using namespace Tarkamon;
using namespace Tarkamon::scene;

// The backend's clock, moved by the test to the client's virtual time (read from the backend's threads).
class SharedClock final : public engine::ClockSource {
 public:
  double Now() const override { return now.load(); }
  std::chrono::system_clock::time_point UtcNow() const override { return std::chrono::system_clock::now(); }
  std::atomic<double> now{0};
};

// Long frames keep the run short; the panels and the map behave the same at this rate.
constexpr double kFrame = 1.0 / 12;

class WholeMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    TarkamonClient::Reset();
    engine::settings::Install(nullptr);
    engine::settings::Current().SetInt("Tuturial", 1);
    clock.now = h.Clock().Now();
    tarkamon::server::ServerOptions options;
    options.DatabaseFile = dir.Path() / "server.db";
    options.DataDirectory = dir.Path() / "data";
    options.Clock = &clock;
    options.Live.TickSeconds = 0;
    options.Live.Match.MatchSeconds = 60;
    options.Live.Match.TurnSeconds = 10;
    options.Live.Match.BotWaitSeconds = 0;
    settings = options.Live.Match;
    server = std::make_unique<tarkamon::server::Server>(options);
    server->Start();
    engine::config::Set("rest_base_url", server->BaseUrl());
    engine::config::Set("socket_url", "ws://127.0.0.1:" + std::to_string(server->Port()) + "/ws");
    engine::RenderOptions render;
    render.headless = true;
    render.title = "whole match";
    context = std::make_unique<engine::RenderContext>(render);
    context->Attach(h.Engine());
    RegisterGameScene(h.Engine());
    // Each frame the backend's clock follows and its timers run, so both sides share one time line.
    h.Engine().AddStageCallback(engine::Stage::EarlyUpdate, [this] {
      clock.now = h.Clock().Now();
      if (auto* live = server->Live()) live->Tick();
    });
  }
  void TearDown() override {
    context->Detach();
    engine::Input::Reset();
    engine::config::Reset();
    TarkamonClient::Reset();
  }

  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(h.RunUntil([&] { return task.Done(); }, 3000, kFrame, 1));
    return task.Result();
  }
  bool Until(const std::function<bool()>& pred, int frames = 600) { return h.RunUntil(pred, frames, kFrame, 1); }

  void Tap(engine::Vec2 p) {
    engine::Input::QueueMouseButton(0, true, p);
    h.Step(kFrame);
    engine::Input::QueueMouseButton(0, false, p);
    h.Step(kFrame);
  }

  // One move of the local player, if there is one to make now: an option of the open question, else an
  // attackable tile in view. True when it tapped.
  bool PlayAMove() {
    UiController* controller = UiController::Instance();
    Game* game = Game::Instance();
    if (!controller || !game || !game->GameState()) return false;
    auto* question = controller->GetPanel<Game_QuestionPanel>();
    if (question && question->IsOpen()) {
      if (question->answerPending || question->questionResolved) return false;
      for (AnswerOption* option : question->answerOptions)
        if (option->GetNode()->ActiveInHierarchy() && option->button->IsInteractable()) {
          const engine::Vec3 p = option->GetNode()->WorldPosition();
          Tap({p.x, p.y});
          ++answersTapped;
          return true;
        }
      return false;
    }
    if (game->GameState()->CurrentTurn != me) return false;
    engine::Camera* camera = engine::Camera::Main();
    auto* manager = GameManager::Instance();
    if (!camera || !manager || !manager->GetTileManager()) return false;
    for (scene::Tile* tile : manager->GetTileManager()->tiles) {
      if (!tile->isAttackable) continue;
      const engine::Vec2 p = camera->WorldToScreenPoint(tile->GetNode()->WorldPosition());
      // Clear of the players bar and the sticker button.
      if (p.x < 200 || p.x > 880 || p.y < 300 || p.y > 1450) continue;
      Tap(p);
      ++tilesTapped;
      return true;
    }
    return false;
  }

  testing_support::TempDir dir;
  testing_support::EngineHarness h{kFrame};
  SharedClock clock;
  tarkamon::server::match::MatchSettings settings;
  std::unique_ptr<tarkamon::server::Server> server;
  std::unique_ptr<engine::RenderContext> context;
  engine::log::CaptureSink logs;
  std::string me;
  int tilesTapped = 0, answersTapped = 0;
};

TEST_F(WholeMatchTest, AMatchAgainstTheBotEndsWithTheBackendsResultScoresRewardsAndWallet) {
  // Sign in as a guest and load the player, as the start-up does.
  const std::string token = server->Auth().Guest(GuestAuthRequest{"e2e-device-1"}, "127.0.0.1");
  TarkamonClient::SetTokenInMemory(token);
  std::shared_ptr<User> user = Await(UserAPI::Get());
  ASSERT_TRUE(user);
  TarkamonClient::SetUser(user);
  me = user->Account.UserId;
  const Wallet before = server->Players().GetWallet(me);
  const Stats statsBefore = server->Players().GetStats(me);
  ASSERT_GE(before.Gold, settings.EntryGold);

  // Connect and search from a menu-like scene that holds the match maker.
  auto* socket = engine::CreateNode("Socket")->AddComponent<SocketConnection>();
  engine::Spawn(socket->Connect());
  ASSERT_TRUE(Until([&] { return socket->IsConnectedToSocket(); }));
  engine::CreateNode("GameSession")->AddComponent<GameSession>();
  engine::CreateNode("MatchMaker")->AddComponent<MatchMaker>();
  h.Step(kFrame);
  GameServerAction::FindMatch();
  ASSERT_TRUE(Until([&] { return Game::Instance() && Game::Instance()->GameState(); }, 900));
  ASSERT_TRUE(GameSession::Instance()->MatchedPlayer()->IsBot);
  const std::string bot = GameSession::Instance()->MatchedPlayer()->UserID;

  // Play until the end panel shows its result.
  Game_EndPanel* end = nullptr;
  const bool ended = h.RunUntil(
      [&] {
        UiController* controller = UiController::Instance();
        end = controller ? controller->GetPanel<Game_EndPanel>() : nullptr;
        if (end && end->GetNode()->ActiveInHierarchy() && !end->resultText->GetText().empty()) return true;
        PlayAMove();
        return false;
      },
      2000, kFrame, 1);
  ASSERT_TRUE(ended) << "tiles tapped " << tilesTapped << ", answers " << answersTapped;
  EXPECT_GT(tilesTapped, 0);
  EXPECT_GT(answersTapped, 0);
  h.RunSeconds(3, kFrame);  // the rows have popped in

  const Stats statsAfter = server->Players().GetStats(me);
  const Wallet after = server->Players().GetWallet(me);
  const GameState& last = *Game::Instance()->GameState();
  const int myScore = last.Scores->at(me), botScore = last.Scores->at(bot);
  // The result the backend stored.
  ASSERT_EQ(statsAfter.GameCount, statsBefore.GameCount + 1) << "the backend stored no result";
  const bool won = statsAfter.WinCount == statsBefore.WinCount + 1;
  const bool lost = statsAfter.LossCount == statsBefore.LossCount + 1;
  const engine::SpritePtr title = won ? end->winSprite : lost ? end->loseSprite : end->drawSprite;
  EXPECT_EQ(end->titlePanel->sprite, title);
  EXPECT_EQ(end->crownImage->GetNode()->ActiveSelf(), won);
  // Both match scores as the backend's last state has them.
  EXPECT_EQ(end->playerScore->GetText(), RTLNumberFormatter::Format(myScore));
  EXPECT_EQ(end->opponentScore->GetText(), RTLNumberFormatter::Format(botScore));
  // The reward rows: the XP and cups the backend added.
  EXPECT_EQ(end->rewardXpText->GetText(), RTLNumberFormatter::Format(statsAfter.Xp - statsBefore.Xp));
  EXPECT_EQ(end->rewardScoreText->GetText(),
            RTLNumberFormatter::Format(std::abs(statsAfter.Score - statsBefore.Score)));
  // The wallet: the entry fee out, the match's gold in, and the winner's chest gold.
  int chest = 0;
  if (auto* manager = GameManager::Instance(); manager && manager->playerReward) {
    const std::string& rarity = manager->playerReward->RewardRarity;
    const char* rarities[] = {"base", "good", "rare"};
    for (int i = 0; i < 3; ++i)
      if (rarity == rarities[i]) chest = settings.ChestGold[i];
  }
  EXPECT_EQ(after.Gold, before.Gold - settings.EntryGold + last.Coins->at(me) + chest);
}

}  // namespace
