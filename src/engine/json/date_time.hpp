// ISO 8601 date-times as they travel in JSON. Written in UTC: "2025-03-01T10:20:30Z", or with milliseconds when
// they are not zero ("2025-03-01T10:20:30.250Z"). Read: "YYYY-MM-DD", optionally followed by "T" (or a space)
// "HH:MM[:SS[.fraction]]" and a zone "Z", "+HH:MM", "-HH:MM", "+HHMM" or "+HH"; a text without a zone is UTC.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/field.hpp"

namespace engine::json {

std::string FormatDateTime(DateTime time);

// nullopt for anything that is not a valid date-time (bad digits, 2025-02-30, 24:00, trailing text).
std::optional<DateTime> TryParseDateTime(std::string_view text);

// As TryParseDateTime, but a bad text raises JsonError.
DateTime ParseDateTime(std::string_view text);

}  // namespace engine::json
