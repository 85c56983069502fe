/*
 * Gives analytics code the player and the running match through hooks held in the current session;
 * the readers test a hook before calling it, because calling an empty std::function throws.
 */
#include "services/analytics/analytics_context.hpp"

#include "engine/core/session_parts.hpp"

namespace Tarkamon {

AnalyticsContext& AnalyticsContext::Current() { return engine::SessionParts::Current().Get<AnalyticsContext>(); }

void AnalyticsContext::Reset() { Current() = AnalyticsContext{}; }

std::string AnalyticsContext::UserId() {
  auto& c = Current();
  return c.LocalUserId ? c.LocalUserId() : std::string();
}

std::optional<int> AnalyticsContext::UserGameCount() {
  auto& c = Current();
  return c.GameCount ? c.GameCount() : std::nullopt;
}

const GameState* AnalyticsContext::State() {
  auto& c = Current();
  return c.CurrentGameState ? c.CurrentGameState() : nullptr;
}

}  // namespace Tarkamon
