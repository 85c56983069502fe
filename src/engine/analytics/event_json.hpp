// The JSON form of an event, as the file sink writes it (one line each) and the collector receives it (arrays of
// them): {"time":"...Z","service":"primary","kind":"design","user_id":"u1","name":"...","value":20}. Members that
// do not apply to the kind are left out.
#pragma once

#include <string>
#include <vector>

#include "engine/analytics/event.hpp"

namespace engine::analytics {

std::string ToJsonLine(const Event& event);  // without the line feed
std::string ToJsonArray(const std::vector<Event>& events);

}  // namespace engine::analytics
