// The opponent found by matchmaking ("matched_player") or of a match being resumed (GET "/game/active").
// FlagSO, FlagBaseSO and CastleSO are loaded by the client from Appearance and never travel on the wire.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/json/field.hpp"

namespace Tarkamon {

class FlagSO;
class FlagBaseSO;
class CastleSO;

struct MatchedPlayer {
  std::string DisplayName;
  std::string PictureUrl;
  std::int32_t Score = 0;
  bool IsReconnect = false;  // the match already runs and this client rejoins it
  std::string UserID;
  std::map<std::string, std::string> Appearance;  // "flag", "flag_base", "castle" -> product id
  bool IsBot = false;

  std::shared_ptr<Tarkamon::FlagSO> FlagSO;
  std::shared_ptr<Tarkamon::FlagBaseSO> FlagBaseSO;
  std::shared_ptr<Tarkamon::CastleSO> CastleSO;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("display_name", &MatchedPlayer::DisplayName),
                      F("picture_url", &MatchedPlayer::PictureUrl),
                      F("score", &MatchedPlayer::Score),
                      F("is_reconnect", &MatchedPlayer::IsReconnect),
                      F("user_id", &MatchedPlayer::UserID),
                      F("appearance", &MatchedPlayer::Appearance),
                      F("is_bot", &MatchedPlayer::IsBot)};
  }
};

// The "data" of GET "/game/active".
struct IsActiveGameResponse {
  bool Active = false;
  std::optional<Tarkamon::MatchedPlayer> MatchedPlayer;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("active", &IsActiveGameResponse::Active),
                      F("matched_player", &IsActiveGameResponse::MatchedPlayer)};
  }
};

}  // namespace Tarkamon
