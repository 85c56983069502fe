#include "services/session/session_state.hpp"

#include "content/catalogue/player_visual_cache.hpp"
#include "game/actions/game_server_action.hpp"
#include "game/session/match_hooks.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "services/analytics/analytics_context.hpp"
#include "services/analytics/match_analytics.hpp"
#include "services/analytics/reconnection_analytics.hpp"
#include "services/analytics/resource_event.hpp"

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
