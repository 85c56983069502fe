/*
 * Translates link events into calls on ReconnectionAnalytics and holds no state itself, so the
 * flags passed in by the caller decide whether a loss counts.
 */
#include "net/socket/reconnection_observer.hpp"

#include "engine/analytics/attribution_service.hpp"
#include "services/analytics/reconnection_analytics.hpp"

namespace Tarkamon {

void ReconnectionObserver::AttemptStarting(bool hasConnected) {
  if (hasConnected) ReconnectionAnalytics::Begin();
}

void ReconnectionObserver::Opened() { ReconnectionAnalytics::Success(); }

// An attempt that closes without having opened starts nothing here.
void ReconnectionObserver::Closed(bool wasConnected, bool intentional) {
  if (wasConnected && !intentional) ReconnectionAnalytics::Begin();
}

void ReconnectionObserver::PongTimedOut() { ReconnectionAnalytics::Begin(); }

void ReconnectionObserver::GaveUp() { ReconnectionAnalytics::Failed(); }

void ReconnectionObserver::DisconnectRequested() { ReconnectionAnalytics::Cancel(); }

// Takes hasConnected, not the present state, since the caller has already disconnected when it
// reports this.
void ReconnectionObserver::DroppedInBackground(bool hasConnected) {
  if (hasConnected) ReconnectionAnalytics::Begin();
}

void ReconnectionObserver::Quitting() {
  engine::analytics::AttributionService::Instance().DeleteCustomUserId();
  ReconnectionAnalytics::Cancel();
}

}  // namespace Tarkamon
