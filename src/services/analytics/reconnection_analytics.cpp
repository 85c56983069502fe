#include "services/analytics/reconnection_analytics.hpp"

#include <string>

#include "engine/analytics/primary_service.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {

void ReconnectionAnalytics::Begin() {
  if (reconnecting) return;
  reconnecting = true;
  startedAt = engine::Time::RealtimeSinceStartup();
  engine::analytics::PrimaryService::Instance().DesignEvent("Reconnection:Start");
}

void ReconnectionAnalytics::Success() { Finish("Success"); }

void ReconnectionAnalytics::Failed() { Finish("Failed"); }

void ReconnectionAnalytics::Finish(std::string_view outcome) {
  if (!reconnecting) return;
  reconnecting = false;
  engine::analytics::PrimaryService::Instance().DesignEvent(
      "Reconnection:" + std::string(outcome), (engine::Time::RealtimeSinceStartup() - startedAt) * 1000.0);
}

void ReconnectionAnalytics::Cancel() { Reset(); }

void ReconnectionAnalytics::Reset() {
  reconnecting = false;
  startedAt = 0;
}

}  // namespace Tarkamon
