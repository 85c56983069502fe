// The primary analytics service: design, resource and progression events, a custom user id and three custom
// dimensions. It is initialised once per run; events sent before that are dropped (one warning), as the service
// has no session to put them in yet. Main thread only.
#pragma once

#include <optional>

#include <memory>
#include <string>
#include <string_view>

#include "engine/analytics/event.hpp"

namespace engine::analytics {

class PrimaryService {
 public:
  // The process-wide service.
  static PrimaryService& Instance();

  bool IsInitialized() const { return initialized; }
  // Starts the session; a second call does nothing.
  void Initialize();

  void SetCustomUserId(std::string_view id);
  // index 1..3; other indexes are ignored with a warning.
  void SetCustomDimension(int index, std::string_view value);
  void SetCustomDimension01(std::string_view value) { SetCustomDimension(1, value); }

  // Names are colon-separated parts ("Gameplay:Start:Table_1_map_1_1v1:PvP"); an empty name is dropped.
  void DesignEvent(std::string_view name);
  void DesignEvent(std::string_view name, double value);
  void DesignEvent(std::string_view name, CustomFields fields);

  // amount is the size of the movement (not signed; the flow gives the direction).
  void ResourceEvent(ResourceFlow flow, std::string_view currency, double amount, std::string_view itemType,
                     std::string_view itemId);

  void ProgressionEvent(ProgressionStatus status, std::string_view progression01, std::string_view progression02 = {},
                        std::string_view progression03 = {});

  // Back to a fresh run (not initialised, no user id or dimensions). For tests.
  void Reset();

 private:
  bool Ready();
  Event Make(EventKind kind) const;
  std::optional<Event> MakeDesign(std::string_view name);

  bool initialized = false;
  bool warnedNotInitialized = false;
  std::shared_ptr<const Identity> identity = std::make_shared<Identity>();
};

}  // namespace engine::analytics
