// The attribution service: the player's id as its custom user id, events identified by a slug, and forgetting
// the user id when the application quits. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "engine/analytics/event.hpp"

namespace engine::analytics {

class AttributionService {
 public:
  static AttributionService& Instance();

  void SetCustomUserId(std::string_view id);
  void DeleteCustomUserId();
  // An empty slug is dropped with a warning.
  void SendEvent(std::string_view slug);

  void Reset();

 private:
  Event Make(EventKind kind) const;

  std::shared_ptr<const Identity> identity = std::make_shared<Identity>();
};

}  // namespace engine::analytics
