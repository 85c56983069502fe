/*
 * Maps report types to their wire names and back through one table, so both directions agree; Make
 * takes its Type text from the same lookup.
 */
#include "protocol/records/report_records.hpp"

#include <array>
#include <utility>

namespace Tarkamon {
namespace {

// A new ReportType needs a row here and a larger array size; without a row it would be sent as
// "Other".
constexpr std::array<std::pair<ReportType, const char*>, 4> kNames{{{ReportType::Bug, "Bug"},
                                                                    {ReportType::Question, "Question"},
                                                                    {ReportType::Feedback, "Feedback"},
                                                                    {ReportType::Other, "Other"}}};

}  // namespace

const char* ReportTypeName(ReportType type) {
  for (const auto& [value, name] : kNames)
    if (value == type) return name;
  // Reached only by a value that has no row in the table.
  return "Other";
}

std::optional<ReportType> ParseReportType(std::string_view name) {
  for (const auto& [value, text] : kNames)
    if (name == text) return value;
  return std::nullopt;
}

Report Report::Make(ReportType type, std::string data) { return Report{ReportTypeName(type), std::move(data)}; }

}  // namespace Tarkamon
