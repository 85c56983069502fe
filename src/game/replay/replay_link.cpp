/*
 * Plays a recording in two stages that share the given and ready flags. Play stores the recording
 * and sets given; the routine from Start waits for that, puts the player, the looks and the
 * opponent in place, then notes the time and sets ready. Update does nothing before that, and
 * afterwards hands over the messages whose time has come, in recorded order.
 */
#include "game/replay/replay_link.hpp"

#include <memory>
#include <utility>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/log/log.hpp"
#include "engine/time/time.hpp"
#include "game/dispatch/game.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/core/tarkamon_client.hpp"

namespace Tarkamon {
namespace {

// An empty id counts as missing, so both give the fallback.
std::string IdOr(const std::map<std::string, std::string>& appearance, const char* key, const char* fallback) {
  auto it = appearance.find(key);
  return it == appearance.end() || it->second.empty() ? std::string(fallback) : it->second;
}

// Start picks the player's defaults by position, so the order must stay flag, flag base, castle.
const std::pair<const char*, const char*> kDefaultLook[] = {
    {"flag", "flag_1"}, {"flag_base", "flagbase_1"}, {"castle", "castle_1"}};

}  // namespace

void ReplayLink::Play(record::Recording given_, double speed_) {
  recording = std::move(given_);
  // Zero, a negative speed and NaN all fail the comparison and play at 1.
  speed = speed_ > 0 ? speed_ : 1;
  given = true;
  next = fed = 0;
}

void ReplayLink::Start() {
  engine::StartRoutine(this, [this]() -> engine::Task<void> {
    auto isGiven = [this] { return given; };
    co_await engine::WaitUntil(isGiven);
    const record::RecordingHeader& header = recording.Header;
    auto user = std::make_shared<User>();
    user->Account.UserId = header.UserId;
    user->Profile.DisplayName = header.DisplayName;
    TarkamonClient::SetUser(user);
    auto flag = GameData::Get<FlagSO>(IdOr(header.Appearance, "flag", kDefaultLook[0].second));
    auto flagBase = GameData::Get<FlagBaseSO>(IdOr(header.Appearance, "flag_base", kDefaultLook[1].second));
    auto castle = GameData::Get<CastleSO>(IdOr(header.Appearance, "castle", kDefaultLook[2].second));
    PlayerVisualCache::Flag() = co_await flag;
    PlayerVisualCache::FlagBase() = co_await flagBase;
    PlayerVisualCache::Castle() = co_await castle;
    if (GameSession* session = GameSession::Instance()) {
      // A copy, so filling in the missing looks leaves the recorded header as it was read.
      MatchedPlayer opponent = header.Opponent;
      // A recording from before matchmaking answered has no look for them: the first of each kind stands in.
      for (const auto& [key, fallback] : kDefaultLook)
        opponent.Appearance[key] = IdOr(opponent.Appearance, key, fallback);
      // A failure here is only logged, and playback still begins.
      try {
        engine::Task<void> setting = session->SetMatchedPlayer(std::move(opponent));
        co_await setting;
      } catch (const std::exception& e) {
        engine::log::Warning("[Replay] The recorded opponent's look cannot be loaded: {}", e.what());
      }
    }
    // Taken after the loads: were it earlier, the messages of the loading time would all fall due
    // in the first frame.
    startTime = engine::Time::UnscaledTime();
    ready = true;
    engine::log::Info("[Replay] Playing {} recorded messages against {} at {}x", recording.Messages.size(),
                      header.Opponent.DisplayName, speed);
  });
}

void ReplayLink::Update() {
  if (!ready) return;
  // At speed 2, three seconds after the start give 6, so messages recorded up to second 6 are due,
  // several in one frame if need be.
  const double now = (engine::Time::UnscaledTime() - startTime) * speed;
  Game* game = Game::Instance();
  while (next < recording.Messages.size() && recording.Messages[next].Time <= now) {
    // next moves on before the message is handed over, so Finished() already holds while the last
    // one is being handled.
    const record::RecordedMessage& message = recording.Messages[next++];
    if (message.Dir == record::Direction::Out) {
      OnOutbound.Raise(message.Text);
      continue;
    }
    // With no Game, an inbound message is passed over and not counted in fed.
    if (!game) continue;
    game->OnSocketMessage(message.Text);
    ++fed;
  }
}

}  // namespace Tarkamon
