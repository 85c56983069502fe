#include "net/rest/core/api_exception.hpp"

#include <utility>

namespace Tarkamon {

ApiException::ApiException(std::optional<ApiError> error, std::string fallbackMessage, std::int64_t httpStatusCode)
    : std::runtime_error(fallbackMessage),
      Error(std::move(error)),
      FallbackMessage(std::move(fallbackMessage)),
      HttpStatusCode(httpStatusCode) {}

}  // namespace Tarkamon
