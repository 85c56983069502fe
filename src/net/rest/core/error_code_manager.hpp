// Error codes to the Persian messages shown to the player, and the one rule by which every caller turns a failure
// into a code: an ApiException with a structured error gives Error.Code, one without gives -2 (no connection), any
// other exception gives -1 (unexpected).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace Tarkamon {

class ErrorCodeManager {
 public:
  static constexpr std::int32_t kUnexpected = -1;
  static constexpr std::int32_t kNoConnection = -2;
  static constexpr std::int32_t kOutdatedClient = -3;

  // The message of code; an unknown code logs a warning and gives the message of -1.
  static std::string GetMessage(std::int32_t code);

  static std::int32_t CodeOf(const std::exception& e);
  static std::int32_t CodeOf(std::exception_ptr e);  // a non-standard exception counts as unexpected
  // GetMessage(CodeOf(e)).
  static std::string MessageFor(const std::exception& e);

  // The table in its fixed order (first: -1).
  static const std::vector<std::pair<std::int32_t, std::string>>& Messages();
};

}  // namespace Tarkamon
