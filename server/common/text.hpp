// Text rules of the sign-in: UTF-8 checks, digit normalisation, phone numbers and display names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarkamon::server {

bool IsValidUtf8(std::string_view text);

// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits become ASCII digits; everything else is kept.
std::string AsciiDigits(std::string_view text);

// "09" followed by nine digits once the digits are ASCII; nullopt for anything else.
std::optional<std::string> NormalizePhone(std::string_view text);

// A phone number as the log may show it: its first four and last two characters, "0912…67".
std::string MaskPhone(std::string_view phone);

enum class NameVerdict { Ok, Invalid, NotAllowed };

struct NameCheck {
  NameVerdict Verdict = NameVerdict::Invalid;
  std::string Name;  // the name as kept: surrounding spaces removed
};

// A display name is 3 to 16 letters, digits, spaces or underscores (counted in characters, not bytes) once the
// surrounding spaces are removed, and not all spaces; a zero-width non-joiner (U+200C) may stand between two
// letters, as Persian words use it, and is not counted. Names of staff and of the game itself are not allowed.
NameCheck CheckDisplayName(std::string_view text);

// The form under which two names count as the same: ASCII letters in lower case, digits in ASCII, Arabic yeh and
// kaf as their Persian forms, runs of spaces as one space, zero-width non-joiners left out.
std::string NameKey(std::string_view name);

}  // namespace tarkamon::server
