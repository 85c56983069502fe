#include "engine/analytics/app_metrics_service.hpp"

#include <memory>
#include <utility>

#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"

namespace engine::analytics {

AppMetricsService& AppMetricsService::Instance() {
  static AppMetricsService service;
  return service;
}

bool AppMetricsService::IsValidApiKey(std::string_view key) {
  if (key.size() != 36) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool AppMetricsService::Activate(std::string_view apiKey) {
  if (active) return true;
  if (!IsValidApiKey(apiKey)) {
    if (!warnedInactive) {
      warnedInactive = true;
      log::Warning(apiKey.empty() ? "[Analytics] no app-metrics API key is configured; the service stays inactive"
                                  : "[Analytics] the app-metrics API key is not a 36-character identifier; the "
                                    "service stays inactive");
    }
    return false;
  }
  log::RegisterSecret(apiKey);
  active = true;
  Event e;
  e.service = Service::AppMetrics;
  e.kind = EventKind::Activate;
  Emit(std::move(e));
  return true;
}

bool AppMetricsService::ActivateFromConfiguration() { return Activate(config::GetOr(kApiKeySetting, "")); }

void AppMetricsService::SetUserProfileID(std::string_view id) {
  if (!active) {
    log::Debug("[Analytics] app-metrics service inactive; user profile id dropped");
    return;
  }
  Event e;
  e.service = Service::AppMetrics;
  e.kind = EventKind::UserProfileId;
  e.text = id;
  Emit(std::move(e));
}

void AppMetricsService::Reset() {
  active = false;
  warnedInactive = false;
}

}  // namespace engine::analytics
