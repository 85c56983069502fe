// One analytics event as the sinks receive it. The three services (primary, attribution, app-metrics) all speak
// in these records; a sink turns them into a JSON line, an HTTP batch, or a list for a test.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine::analytics {

enum class Service { Primary, Attribution, AppMetrics };

enum class EventKind {
  Design,           // name, optional value or custom fields
  Resource,         // flow, currency, amount, item type, item id
  Progression,      // status and up to three names
  Initialize,       // the primary service started
  CustomDimension,  // name = "dimension01".., value text in `text`
  CustomUserId,     // a service was given its user id (the id itself is in the identity)
  SlugEvent,        // attribution event; name = slug
  ForgetCustomUserId,
  Activate,       // app-metrics service activated (the key is never recorded)
  UserProfileId,  // app-metrics profile id, in `text`
};

enum class ResourceFlow { Source, Sink };
enum class ProgressionStatus { Start, Complete, Fail };

using FieldValue = std::variant<std::string, double>;
using CustomFields = std::map<std::string, FieldValue, std::less<>>;

// Who the events are about, shared by every event until it changes (one copy, not one per event).
struct Identity {
  std::string customUserId;
  std::array<std::string, 3> customDimensions;
};

struct Event {
  Service service = Service::Primary;
  EventKind kind = EventKind::Design;
  std::chrono::system_clock::time_point time;
  std::shared_ptr<const Identity> identity;

  std::string name;
  std::optional<double> value;
  CustomFields fields;
  std::string text;

  ResourceFlow flow = ResourceFlow::Source;
  std::string currency;
  double amount = 0;
  std::string itemType;
  std::string itemId;

  ProgressionStatus status = ProgressionStatus::Start;
  std::array<std::string, 3> progression;
};

const char* ServiceName(Service service);
const char* KindName(EventKind kind);
const char* FlowName(ResourceFlow flow);
const char* StatusName(ProgressionStatus status);

}  // namespace engine::analytics
