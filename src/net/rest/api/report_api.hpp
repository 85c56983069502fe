// POST "/report" (header "token") with {"type": <name of type>, "data": data}; the result is data["ok"].
#pragma once

#include <string>

#include "engine/async/task.hpp"
#include "protocol/records/report_records.hpp"

namespace Tarkamon {

class ReportAPI {
 public:
  static engine::Task<bool> Report(ReportType type, std::string data);
};

}  // namespace Tarkamon
