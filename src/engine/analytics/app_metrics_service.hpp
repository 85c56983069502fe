// The app-metrics service, activated once with its API key (a 36-character identifier written like a UUID, read
// from configuration; never built in) and given the player's id as its user profile id. The key is registered as a
// secret, so it never reaches a log, and it is never recorded in an event. Without a valid key the service stays
// inactive (one warning) and what it is given is dropped. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/analytics/event.hpp"

namespace engine::analytics {

class AppMetricsService {
 public:
  static AppMetricsService& Instance();

  // 8-4-4-4-12 hexadecimal digits.
  static bool IsValidApiKey(std::string_view key);

  // The configuration setting that holds the key.
  static constexpr const char* kApiKeySetting = "analytics.app_metrics_key";

  // Returns whether the service is active afterwards. A second activation does nothing.
  bool Activate(std::string_view apiKey);
  // Activate with the configured key (none configured: inactive, one warning).
  bool ActivateFromConfiguration();
  bool IsActive() const { return active; }
  void SetUserProfileID(std::string_view id);

  void Reset();

 private:
  bool active = false;
  bool warnedInactive = false;
};

}  // namespace engine::analytics
