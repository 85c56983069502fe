/*
 * Times one loss of the connection at a time, with a flag and a start time kept in the session.
 * Begin sets both, and Success or Failed ends the measurement through Finish, which sends the
 * elapsed time.
 */
#include "services/analytics/reconnection_analytics.hpp"

#include <string>

#include "engine/analytics/primary_service.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/time/time.hpp"

namespace Tarkamon {

struct ReconnectionAnalytics::State {
  bool reconnecting = false;
  double startedAt = 0;  // seconds since start-up
};

ReconnectionAnalytics::State& ReconnectionAnalytics::S() { return engine::SessionParts::Current().Get<State>(); }

bool ReconnectionAnalytics::Measuring() { return S().reconnecting; }

void ReconnectionAnalytics::Begin() {
  // Further losses during a measurement keep the first start time and send no new event.
  if (S().reconnecting) return;
  S().reconnecting = true;
  S().startedAt = engine::Time::RealtimeSinceStartup();
  engine::analytics::PrimaryService::Instance().DesignEvent("Reconnection:Start");
}

void ReconnectionAnalytics::Success() { Finish("Success"); }

void ReconnectionAnalytics::Failed() { Finish("Failed"); }

void ReconnectionAnalytics::Finish(std::string_view outcome) {
  // An outcome without a Begin, or a second outcome, sends nothing.
  if (!S().reconnecting) return;
  S().reconnecting = false;
  // The clock counts seconds and the event carries milliseconds: 2.5 seconds are sent as 2500.
  engine::analytics::PrimaryService::Instance().DesignEvent(
      "Reconnection:" + std::string(outcome), (engine::Time::RealtimeSinceStartup() - S().startedAt) * 1000.0);
}

void ReconnectionAnalytics::Cancel() { Reset(); }

void ReconnectionAnalytics::Reset() { S() = State{}; }

}  // namespace Tarkamon
