// A player's report (body of POST "/report"). ReportType travels as the text of its name ("Question").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/field.hpp"

namespace Tarkamon {

enum class ReportType { Bug, Question, Feedback, Other };

// "Bug", "Question", "Feedback", "Other".
const char* ReportTypeName(ReportType type);
// The value of an exact (case-sensitive) name; nullopt for any other text.
std::optional<ReportType> ParseReportType(std::string_view name);

struct Report {
  std::string Type;  // the name of a ReportType value
  std::string Data;  // free text; for a question report the question's id in decimal digits

  // A report of `type` with `data`: Report::Make(ReportType::Question, "123") is {"type":"Question","data":"123"}.
  static Report Make(ReportType type, std::string data);

  friend bool operator==(const Report&, const Report&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("type", &Report::Type), F("data", &Report::Data)};
  }
};

}  // namespace Tarkamon
