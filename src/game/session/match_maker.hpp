// The menu scene's listener for matchmaking messages on the socket. Each inbound text is handled by its own
// routine, so a second "matched_player" arriving while the first is still loading is handled too:
// - "matched_player": read the opponent, report MatchAnalytics.MatchFound, wait for GameSession.SetMatchedPlayer,
//   log "[Socket] Player Matched: <name>", play "SFX_FoundMatch_4", vibrate 25 ms, then load gameScene and wait
//   until it has loaded (which replaces the menu and this component with it);
// - "status": log "[Socket] Status: <text>";
// - any other type: the warning "Received unhandled message type: <type>".
// A message without a type logs "[Socket] Received a message without a 'type' field!". Any failure is logged as
// "[Socket] Error handling message: <reason>" and changes nothing else (no scene change).
#pragma once

#include <string>

#include "engine/async/task.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "services/flow/scene_names.hpp"

namespace Tarkamon {

class MatchMaker : public engine::Component {
 public:
  // The name of the match scene (scene content); the game's match scene unless a scene sets another.
  std::string gameScene = flow::kGameScene;

  // Starts handling one inbound text (the handler attached to SocketConnection.OnMessage).
  void OnMessage(const std::string& json);

 protected:
  void Start() override;

 private:
  engine::Task<void> handleMessage(std::string json);

  engine::ScopedConnection messages;
};

}  // namespace Tarkamon
