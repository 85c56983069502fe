#include "engine/analytics/event.hpp"

namespace engine::analytics {

const char* ServiceName(Service service) {
  switch (service) {
    case Service::Primary:
      return "primary";
    case Service::Attribution:
      return "attribution";
    case Service::AppMetrics:
      return "app_metrics";
  }
  return "?";
}

const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Design:
      return "design";
    case EventKind::Resource:
      return "resource";
    case EventKind::Progression:
      return "progression";
    case EventKind::Initialize:
      return "initialize";
    case EventKind::CustomDimension:
      return "custom_dimension";
    case EventKind::CustomUserId:
      return "custom_user_id";
    case EventKind::SlugEvent:
      return "event";
    case EventKind::ForgetCustomUserId:
      return "forget_custom_user_id";
    case EventKind::Activate:
      return "activate";
    case EventKind::UserProfileId:
      return "user_profile_id";
  }
  return "?";
}

const char* FlowName(ResourceFlow flow) { return flow == ResourceFlow::Source ? "Source" : "Sink"; }

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "?";
}

}  // namespace engine::analytics
