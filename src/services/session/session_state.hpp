// The process-wide state of one player's session, and the one place that ends it.
//
// Game code reads and writes each piece through its own module's static interface (TarkamonClient::User(),
// MatchHooks::Current(), GameServerAction::LastCoinAction(), ...); each module keeps its own reset for its own
// members. Their common lifetime is owned here: the session begins fresh when the application starts
// (Application::Start calls ResetAll before any of it is wired or set) and lasts until the process ends. Tests
// call ResetAll where they mean "a fresh session", and a module's own reset where they mean just that piece.
//
// ResetAll puts back, in this order:
//   - the session store TarkamonClient: base URL (read again from the configuration), expected backend version,
//     token, user, leaderboard, shop, rewards, the guest-conversion flag (TarkamonClient::Reset; the stored
//     settings keep "tarkamon_player_token");
//   - the response cache of recent backend results (CacheManager::ClearAll);
//   - the local player's chosen cosmetics (PlayerVisualCache::Clear);
//   - the match code's hooks into sound, floating texts, the match controller and the players bar
//     (MatchHooks::Reset);
//   - the last gold-costing action, "Unknown" (GameServerAction::ResetLastCoinAction);
//   - the match analytics: the questions of requests in flight (pendingAnswer, pendingReduceOptions,
//     pendingHint), the per-match counters and the progression attempt (MatchAnalytics::Reset);
//   - the reconnection measurement in progress (ReconnectionAnalytics::Reset);
//   - the chests already reported (ResourceEvent::Reset);
//   - the analytics context's hooks to the signed-in player and the running match (AnalyticsContext::Reset);
//   - the socket's retry jitter, back to the uniform source (SocketConnection::ResetJitter).
//
// Not owned here (see docs/session_state.md): engine state (clock, input, configuration, stored settings, the
// analytics services, caches of loaded content and art), the interface's test seams, and the single instances
// (socket, match session, sound, ...), whose state lives and dies with their component.
//
// Main thread only, like every piece it resets; call it while no match or request is running.
#pragma once

namespace Tarkamon::session {

void ResetAll();

}  // namespace Tarkamon::session
