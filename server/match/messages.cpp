#include "server/match/messages.hpp"

#include <nlohmann/json.hpp>

#include "engine/json/record_io.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/protocol.hpp"

namespace tarkamon::server::match::messages {
namespace {

namespace protocol = Tarkamon::protocol;

Frame Envelope(std::string_view type, nlohmann::ordered_json data) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j.emplace(protocol::kType, std::string(type));
  j.emplace(protocol::kData, std::move(data));
  return std::make_shared<const std::string>(engine::json::DumpJson(j));
}

}  // namespace

Frame Empty(std::string_view type) { return Envelope(type, nullptr); }
Frame Text(std::string_view type, std::string_view value) { return Envelope(type, std::string(value)); }
Frame Number(std::string_view type, std::int64_t value) { return Envelope(type, value); }
Frame State(std::string_view type, const Tarkamon::GameState& state) {
  return Envelope(type, engine::json::ToJson(state));
}
Frame Matched(const Tarkamon::MatchedPlayer& opponent) {
  return Envelope(protocol::kMatchedPlayer, engine::json::ToJson(opponent));
}
Frame TurnChanged(std::string_view userId) {
  // The client reads this as a map of strings: only string members may stand here.
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data.emplace(protocol::state::kCurrentTurn, std::string(userId));
  return Envelope(protocol::kTurnChanged, std::move(data));
}
Frame Answer(const Tarkamon::AnswerResult& result) {
  return Envelope(protocol::kAnswerResult, engine::json::ToJson(result));
}
Frame Removed(const std::vector<std::int32_t>& indexes) {
  return Envelope(protocol::kRemovedOptionsResult, engine::json::ToJson(Tarkamon::RemovedOptionResponse{indexes}));
}
Frame Gold(const Tarkamon::GameEarndGold& gold) { return Envelope(protocol::kEarnGold, engine::json::ToJson(gold)); }
Frame Reward(std::string_view type, const Tarkamon::EndGameReward& reward) {
  return Envelope(type, engine::json::ToJson(reward));
}
Frame Ended(const Tarkamon::GameEndModel& end) { return Envelope(protocol::kGameEnded, engine::json::ToJson(end)); }
Frame Sticker(std::string_view stickerId) {
  return Envelope(protocol::kStickerSent, engine::json::ToJson(Tarkamon::ActionRequestString{std::string(stickerId)}));
}

}  // namespace tarkamon::server::match::messages
