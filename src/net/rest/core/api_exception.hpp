// The one exception of a failed REST call. what() is FallbackMessage, "Error [<status>]: <transport error text>".
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "net/rest/core/api_error.hpp"

namespace Tarkamon {

class ApiException : public std::runtime_error {
 public:
  ApiException(std::optional<ApiError> error, std::string fallbackMessage, std::int64_t httpStatusCode);

  std::optional<ApiError> Error;  // the envelope's "error" when the failed response carried one
  std::string FallbackMessage;
  std::int64_t HttpStatusCode;  // 0 when no response arrived (no connection, time-out)
};

}  // namespace Tarkamon
