#include "engine/analytics/primary_service.hpp"

#include <optional>
#include <utility>

#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"

namespace engine::analytics {

PrimaryService& PrimaryService::Instance() {
  static PrimaryService service;
  return service;
}

void PrimaryService::Initialize() {
  if (initialized) return;
  initialized = true;
  Emit(Make(EventKind::Initialize));
}

void PrimaryService::SetCustomUserId(std::string_view id) {
  auto next = std::make_shared<Identity>(*identity);
  next->customUserId = id;
  identity = std::move(next);
  Emit(Make(EventKind::CustomUserId));
}

void PrimaryService::SetCustomDimension(int index, std::string_view value) {
  if (index < 1 || index > 3) {
    log::Warning("[Analytics] custom dimension {} does not exist (1 to 3)", index);
    return;
  }
  auto next = std::make_shared<Identity>(*identity);
  next->customDimensions[static_cast<std::size_t>(index - 1)] = value;
  identity = std::move(next);
  Event e = Make(EventKind::CustomDimension);
  e.name = fmt::format("dimension{:02}", index);
  e.text = value;
  Emit(std::move(e));
}

bool PrimaryService::Ready() {
  if (initialized) return true;
  if (!warnedNotInitialized) {
    warnedNotInitialized = true;
    log::Warning("[Analytics] event sent before the analytics service was initialised; dropped");
  }
  return false;
}

Event PrimaryService::Make(EventKind kind) const {
  Event e;
  e.service = Service::Primary;
  e.kind = kind;
  e.identity = identity;
  return e;
}

// The checks every form of design event shares; nullopt when the event is dropped.
std::optional<Event> PrimaryService::MakeDesign(std::string_view name) {
  if (!Ready()) return std::nullopt;
  if (name.empty()) {
    log::Warning("[Analytics] design event without a name; dropped");
    return std::nullopt;
  }
  Event e = Make(EventKind::Design);
  e.name = name;
  return e;
}

void PrimaryService::DesignEvent(std::string_view name) {
  if (auto e = MakeDesign(name)) Emit(std::move(*e));
}

void PrimaryService::DesignEvent(std::string_view name, double value) {
  if (auto e = MakeDesign(name)) {
    e->value = value;
    Emit(std::move(*e));
  }
}

void PrimaryService::DesignEvent(std::string_view name, CustomFields fields) {
  if (auto e = MakeDesign(name)) {
    e->fields = std::move(fields);
    Emit(std::move(*e));
  }
}

void PrimaryService::ResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                                   std::string_view itemType, std::string_view itemId) {
  if (!Ready()) return;
  Event e = Make(EventKind::Resource);
  e.flow = flow;
  e.currency = currency;
  e.amount = amount;
  e.itemType = itemType;
  e.itemId = itemId;
  Emit(std::move(e));
}

void PrimaryService::ProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                      std::string_view progression02, std::string_view progression03) {
  if (!Ready()) return;
  Event e = Make(EventKind::Progression);
  e.status = status;
  e.progression = {std::string(progression01), std::string(progression02), std::string(progression03)};
  Emit(std::move(e));
}

void PrimaryService::Reset() {
  initialized = false;
  warnedNotInitialized = false;
  identity = std::make_shared<Identity>();
}

}  // namespace engine::analytics
