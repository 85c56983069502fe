#include "devtools/match/match_preview.hpp"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/map/tile.hpp"
#include "screens/match/panels/game_emoji_panel.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/game_result_panels.hpp"
#include "screens/match/panels/sticker_spawner.hpp"
#include "services/flow/scene_change.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene {
namespace {

constexpr const char* kOpponentId = "bot_7";
constexpr int kMapTiles = 33;  // map_1
constexpr int kLocalCastle = 2, kOpponentCastle = 30;

// The scores of a match whose result agrees with the panel shown: a win has the higher local score, a loss the
// lower, a draw the same.
std::pair<int, int> Scores(const std::string& what) {
  if (what == "end_lose" || what == "lose") return {987654, 1234567};
  if (what == "end_draw" || what == "draw") return {987654, 987654};
  return {1234567, 987654};
}

// The canned state of a match well under way: each castle with the tiles taken around it, the rest free, every
// tile with its question, for the local player (whoever is signed in) against the bot.
std::string CannedState(const std::string& me, const std::string& what) {
  const auto [mine, theirs] = Scores(what);
  static constexpr int kMine[] = {kLocalCastle, 1, 3, 7, 8};
  static constexpr int kTheirs[] = {kOpponentCastle, 29, 24, 25};
  // The question bank's own topic names, so each tile finds its icon.
  static constexpr const char* kTopics[] = {"ریاضی", "تاریخ", "جغرافیا", "ورزشی", "علمی", "فرهنگوهنر"};
  std::string tiles;
  for (int i = 0; i < kMapTiles; ++i) {
    std::string owner;
    for (int t : kMine)
      if (t == i) owner = me;
    for (int t : kTheirs)
      if (t == i) owner = kOpponentId;
    if (!tiles.empty()) tiles += ",";
    tiles += fmt::format(
        R"({{"id":{},"player_id":"{}","gold":{},"question":{{"id":{},"text":"پرسش {}","options":["۱","۲","۳","۴"],)"
        R"("topic":"{}","difficulty_level":{}}}}})",
        i, owner, i % 5 == 1 ? 10 : 0, 5000 + i, i, kTopics[i % 6], 1 + i % 3);
  }
  return fmt::format(
      R"({{"type":"game_state","data":{{"round_number":12,"max_turn_actions":2,"max_time_per_turn":30,)"
      R"("turn_actions_left":1,"current_turn":"{0}","remaining_round_time":11,"remaining_game_time":185,)"
      R"("last_opened_tile_id":0,"tiles":[{1}],"scores":{{"{0}":{2},"{3}":{4}}},"map_id":"map_1",)"
      R"("coins":{{"{0}":1234567,"{3}":40}}}}}})",
      me, tiles, mine, kOpponentId, theirs);
}

Tarkamon::Question CannedQuestion() {
  Tarkamon::Question q;
  q.Id = 4021;
  q.Text = "کدام شهر پایتخت فرهنگی ایران در دورهٔ صفویه بود و میدان نقش جهان در آن ساخته شد؟";
  q.Topic = "جغرافیا";
  q.DifficultyLevel = 2;
  q.Options = {"اصفهان", "تبریز", "قزوین", "شیراز، شهر شعر و ادب و باغ‌های بزرگ"};
  return q;
}

}  // namespace

MatchPanelsExtension MatchPreviewExtension() {
  return [](engine::Node*) {
    if (auto preview = engine::config::Get("match_preview"); preview && !preview->empty())
      engine::CreateNode("MatchPreview")->AddComponent<MatchPreview>()->what = *preview;
  };
}

void MatchPreview::Start() {
  // The preview shows its canned state only: a live match's messages (a state, a verdict, its end) would overwrite
  // it, so the link to the server is closed while it shows.
  if (auto* socket = SocketConnection::Instance(); socket && (socket->IsConnectedToSocket() || socket->IsConnecting()))
    socket->Disconnect();
  engine::StartRoutine(this, [this]() -> engine::Task<void> {
    // The preview decides what shows: the match controller's own start (intro or rejoin), which it schedules
    // when it starts, stays out of it.
    co_await engine::NextFrame();
    GameManager* manager = GameManager::Instance();
    if (manager) engine::StopAllRoutines(manager);
    // Only the face-off is shown under the clouds: every other panel is shown over the framed map, as in a match
    // under way or at its end, where the clouds have lifted.
    if (manager && manager->cloudParent && what != "intro") manager->cloudParent->GetNode()->SetActive(false);
    if (!TarkamonClient::User()) {
      auto user = std::make_shared<User>();
      user->Account.UserId = "preview_me";
      user->Profile.DisplayName = "محمدرضا شهریاری‌نژاد اصفهانی بزرگ";
      user->Stats.Score = 1234567;
      InventoryItem sticker;
      sticker.Category = "sticker";
      sticker.Selected = true;
      for (const char* id : {"sticker_1", "sticker_2", "sticker_3"}) {
        sticker.ProductID = id;
        user->Inventory["sticker"].push_back(sticker);
        PlayerVisualCache::Stickers()[id] = co_await GameData::Get<StickerSO>(id);
      }
      TarkamonClient::SetUser(user);
      // The sticker panel sets its slots up when the scene starts: start again now that the stickers are known.
      if (what == "stickers" || what == "sticker_sent") {
        flow::Reload();
        co_return;
      }
    }
    PlayerVisualCache::Flag() = co_await GameData::Get<FlagSO>("flag_2");
    PlayerVisualCache::FlagBase() = co_await GameData::Get<FlagBaseSO>("flagbase_2");
    GameSession* session = GameSession::Instance();
    if (!session) session = engine::CreateNode("GameSession")->AddComponent<GameSession>();
    MatchedPlayer opponent;
    opponent.UserID = kOpponentId;
    opponent.DisplayName = "امیرحسین قاسمی‌پور تبریزی از شهر زیبای تبریز";
    opponent.Score = 987654;
    opponent.IsBot = true;
    opponent.Appearance = {{"flag", "flag_5"}, {"flag_base", "flagbase_3"}, {"castle", "castle_2"}};
    co_await session->SetMatchedPlayer(opponent);
    Game* game = Game::Instance();
    if (!game) game = engine::CreateNode("Game")->AddComponent<Game>();
    co_await engine::NextFrame();
    // The local player is whoever is signed in (the tour's guest), so the state's scores and coins are theirs.
    game->OnSocketMessage(CannedState(TarkamonClient::User()->Account.UserId, what));

    UiController* controller = UiController::Instance();
    if (!controller) co_return;
    engine::log::Info("[MatchPreview] Showing '{}'", what);
    if (what == "intro") {
      if (auto* intro = controller->GetPanel<Game_IntroPanel>()) {
        intro->Intro();
        shown = true;
      }
      co_return;
    }
    if (what == "end_win" || what == "end_lose" || what == "end_draw") {
      controller->OpenView<Game_EndPanel>();
      EndGameReward reward;
      reward.RewardRarity = what == "end_lose" ? "" : "rare";
      reward.Xp = 1234567;
      reward.Score = what == "end_lose" ? 10 : 30;
      if (auto* end = controller->GetPanel<Game_EndPanel>()) {
        end->Play(what.substr(4), reward);
        shown = true;
      }
      co_return;
    }
    if (what == "draw" || what == "lose") {
      EndGameReward reward;
      reward.RewardRarity = "good";
      reward.Xp = 45;
      reward.Score = 12;
      if (what == "draw") {
        controller->OpenView<Game_DrawPanel>();
        if (auto* p = controller->GetPanel<Game_DrawPanel>()) {
          p->RewardReceived(reward);
          shown = true;
        }
      } else {
        controller->OpenView<Game_LosePanel>();
        if (auto* p = controller->GetPanel<Game_LosePanel>()) {
          p->RewardReceived(reward);
          shown = true;
        }
      }
      co_return;
    }
    controller->OpenView<Game_ProfilesPanel>();
    if (what == "bar") {
      shown = controller->GetPanel<Game_ProfilesPanel>() != nullptr;
      co_return;
    }
    if (what == "stickers" || what == "sticker_sent") {
      if (auto* stickers = StickerSpawner::Instance()) stickers->OnStickerReceived("text_sticker_2", true);
      if (auto* emoji = controller->GetPanel<Game_EmojiPanel>()) {
        emoji->ShowStickerPanel();
        if (what == "stickers") {
          shown = true;
          co_return;
        }
        co_await engine::WaitSeconds(0.5);
        if (emoji->SlotIds().size() > 0 && emoji->GetNode()->ActiveInHierarchy())
          emoji->OnStickerClicked(emoji->SlotIds().front(),
                                  PlayerVisualCache::Stickers()[emoji->SlotIds().front()]
                                      ? PlayerVisualCache::Stickers()[emoji->SlotIds().front()]->StickerTemplate
                                      : nullptr);
        co_await engine::WaitSeconds(0.3);
        emoji->ShowStickerPanel();
        shown = true;
      }
      co_return;
    }
    auto* tile = engine::CreateNode("PreviewTile")->AddComponent<Tile>();
    tile->ID = 3;
    tile->Question = CannedQuestion();
    controller->OpenView<Game_QuestionPanel>();
    auto* question = controller->GetPanel<Game_QuestionPanel>();
    if (!question) co_return;
    question->LoadQuestion(tile);
    if (what == "verdict") {
      question->OnOptionClicked("تبریز", 1);
      AnswerResult result;
      result.Correct = false;
      result.CorrectAnswer = "اصفهان";
      question->OnAnswerReceived(result);
    } else if (what == "hint") {
      question->HandleHintClick();
      question->OnShowHint(
          "این شهر را «نصف جهان» می‌نامند و زاینده‌رود از میان آن "
          "می‌گذرد.");
    }
    shown = true;
  });
}

}  // namespace Tarkamon::scene
