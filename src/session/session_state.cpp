#include "session/session_state.hpp"

#include "analytics/analytics_context.hpp"
#include "analytics/match_analytics.hpp"
#include "analytics/reconnection_analytics.hpp"
#include "analytics/resource_event.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "match/actions/game_server_action.hpp"
#include "match/session/match_hooks.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"

namespace Tarkamon::session {

void ResetAll() {
  TarkamonClient::Reset();
  CacheManager::ClearAll();
  PlayerVisualCache::Clear();
  MatchHooks::Reset();
  GameServerAction::ResetLastCoinAction();
  MatchAnalytics::Reset();
  ReconnectionAnalytics::Reset();
  ResourceEvent::Reset();
  AnalyticsContext::Reset();
  SocketConnection::ResetJitter();
}

}  // namespace Tarkamon::session
