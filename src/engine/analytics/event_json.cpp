#include "engine/analytics/event_json.hpp"

#include <nlohmann/json.hpp>

#include "engine/json/date_time.hpp"
#include "engine/json/text.hpp"

namespace engine::analytics {

namespace {

using Json = nlohmann::ordered_json;

Json Build(const Event& e) {
  Json j = Json::object();
  j["time"] = json::FormatDateTime(e.time);
  j["service"] = ServiceName(e.service);
  j["kind"] = KindName(e.kind);
  if (e.identity) {
    if (!e.identity->customUserId.empty()) j["user_id"] = e.identity->customUserId;
    for (std::size_t i = 0; i < e.identity->customDimensions.size(); ++i) {
      const auto& d = e.identity->customDimensions[i];
      if (!d.empty()) j["dimension0" + std::to_string(i + 1)] = d;
    }
  }
  switch (e.kind) {
    case EventKind::Design:
      j["name"] = e.name;
      if (e.value) j["value"] = *e.value;
      if (!e.fields.empty()) {
        Json fields = Json::object();
        for (const auto& field : e.fields) std::visit([&](const auto& v) { fields[field.first] = v; }, field.second);
        j["fields"] = std::move(fields);
      }
      break;
    case EventKind::Resource:
      j["flow"] = FlowName(e.flow);
      j["currency"] = e.currency;
      j["amount"] = e.amount;
      j["item_type"] = e.itemType;
      j["item_id"] = e.itemId;
      break;
    case EventKind::Progression: {
      j["status"] = StatusName(e.status);
      Json names = Json::array();
      for (const auto& p : e.progression)
        if (!p.empty()) names.push_back(p);
      j["progression"] = std::move(names);
      break;
    }
    case EventKind::CustomDimension:
      j["name"] = e.name;
      j["value"] = e.text;
      break;
    case EventKind::SlugEvent:
      j["slug"] = e.name;
      break;
    case EventKind::UserProfileId:
      j["profile_id"] = e.text;
      break;
    case EventKind::Initialize:
    case EventKind::CustomUserId:
    case EventKind::ForgetCustomUserId:
    case EventKind::Activate:
      break;
  }
  return j;
}

}  // namespace

std::string ToJsonLine(const Event& event) { return json::DumpJson(Build(event)); }

std::string ToJsonArray(const std::vector<Event>& events) {
  Json a = Json::array();
  for (const auto& e : events) a.push_back(Build(e));
  return json::DumpJson(a);
}

}  // namespace engine::analytics
