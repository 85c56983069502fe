#include "server/match/messages.hpp"

#include <nlohmann/json.hpp>

#include "engine/json/record_io.hpp"
#include "match/wire/action_requests.hpp"

namespace tarkamon::server::match::messages {
namespace {

Frame Envelope(std::string_view type, nlohmann::ordered_json data) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j.emplace("type", std::string(type));
  j.emplace("data", std::move(data));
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
  return Envelope("matched_player", engine::json::ToJson(opponent));
}
Frame TurnChanged(std::string_view userId) {
  // The client reads this as a map of strings: only string members may stand here.
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data.emplace("current_turn", std::string(userId));
  return Envelope("turn_changed", std::move(data));
}
Frame Answer(const Tarkamon::AnswerResult& result) { return Envelope("answer_result", engine::json::ToJson(result)); }
Frame Removed(const std::vector<std::int32_t>& indexes) {
  return Envelope("removed_options_result", engine::json::ToJson(Tarkamon::RemovedOptionResponse{indexes}));
}
Frame Gold(const Tarkamon::GameEarndGold& gold) { return Envelope("earn_gold", engine::json::ToJson(gold)); }
Frame Reward(std::string_view type, const Tarkamon::EndGameReward& reward) {
  return Envelope(type, engine::json::ToJson(reward));
}
Frame Ended(const Tarkamon::GameEndModel& end) { return Envelope("game_ended", engine::json::ToJson(end)); }
Frame Sticker(std::string_view stickerId) {
  return Envelope("sticker_sent", engine::json::ToJson(Tarkamon::ActionRequestString{std::string(stickerId)}));
}

}  // namespace tarkamon::server::match::messages
