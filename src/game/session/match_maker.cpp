#include "game/session/match_maker.hpp"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/async/routine.hpp"
#include "engine/async/waits.hpp"
#include "engine/core/engine.hpp"
#include "engine/json/json_error.hpp"
#include "engine/json/text.hpp"
#include "engine/log/log.hpp"
#include "game/session/game_session.hpp"
#include "net/socket/socket_connection.hpp"
#include "protocol/wire/json_deserializer.hpp"
#include "protocol/wire/matched_player.hpp"
#include "protocol/wire/protocol.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/feedback/feedback.hpp"
#include "services/flow/scene_change.hpp"

namespace Tarkamon {

void MatchMaker::Start() {
  if (auto* socket = SocketConnection::Instance()) messages = socket->OnMessage.Connect(this, &MatchMaker::OnMessage);
}

void MatchMaker::OnMessage(const std::string& json) {
  engine::StartRoutine(this, [this, json]() { return handleMessage(json); });
}

engine::Task<void> MatchMaker::handleMessage(std::string json) {
  std::string failure;
  bool failed = false;
  try {
    const nlohmann::ordered_json message = engine::json::ParseJson(json);
    if (!message.is_object())
      throw engine::json::JsonError(std::string("expected a JSON object, got ") + message.type_name());
    const std::string type = JsonDeserializer::TypeText(message);
    if (type.empty()) {
      engine::log::Error("[Socket] Received a message without a 'type' field!");
      co_return;
    }

    if (type == protocol::kMatchedPlayer) {
      auto player = JsonDeserializer::DeserializeData<std::optional<MatchedPlayer>>(message);
      if (!player)
        throw std::runtime_error(std::string("Message of type '") + protocol::kMatchedPlayer + "' carried null data.");
      MatchAnalytics::MatchFound();
      GameSession* session = GameSession::Instance();
      if (!session) throw std::runtime_error("there is no GameSession to hold the matched player");
      const std::string name = player->DisplayName;
      // Named tasks: GCC 12 mishandles some temporaries in a co_await operand.
      engine::Task<void> storing = session->SetMatchedPlayer(std::move(*player));
      co_await storing;
      engine::log::Info("[Socket] Player Matched: {}", name);
      feedback::PlaySound("SFX_FoundMatch_4", 1);
      feedback::Vibrate(25);
      auto load = flow::GoAsync(gameScene, true);
      if (!load) throw std::runtime_error("there is no engine to load the scene '" + gameScene + "'");
      engine::Task<void> loaded = engine::WaitUntil([load] { return load->IsDone(); });
      co_await loaded;
      if (load->Failed()) throw std::runtime_error("the scene '" + gameScene + "' could not be loaded");
    } else if (type == protocol::kStatus) {
      const auto status = JsonDeserializer::DeserializeData<std::string>(message);
      engine::log::Info("[Socket] Status: {}", status);
    } else {
      engine::log::Warning("Received unhandled message type: {}", type);
    }
  } catch (const std::exception& e) {
    failure = e.what();
    failed = true;
  }
  if (failed) engine::log::Error("[Socket] Error handling message: {}", failure);
}

}  // namespace Tarkamon
