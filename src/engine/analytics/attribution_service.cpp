#include "engine/analytics/attribution_service.hpp"

#include <utility>

#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"

namespace engine::analytics {

AttributionService& AttributionService::Instance() {
  static AttributionService service;
  return service;
}

Event AttributionService::Make(EventKind kind) const {
  Event e;
  e.service = Service::Attribution;
  e.kind = kind;
  e.identity = identity;
  return e;
}

void AttributionService::SetCustomUserId(std::string_view id) {
  auto next = std::make_shared<Identity>();
  next->customUserId = id;
  identity = std::move(next);
  Emit(Make(EventKind::CustomUserId));
}

void AttributionService::DeleteCustomUserId() {
  identity = std::make_shared<Identity>();
  Emit(Make(EventKind::ForgetCustomUserId));
}

void AttributionService::SendEvent(std::string_view slug) {
  if (slug.empty()) {
    log::Warning("[Analytics] attribution event without a slug; dropped");
    return;
  }
  Event e = Make(EventKind::SlugEvent);
  e.name = slug;
  Emit(std::move(e));
}

void AttributionService::Reset() { identity = std::make_shared<Identity>(); }

}  // namespace engine::analytics
