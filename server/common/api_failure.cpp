#include "server/common/api_failure.hpp"

#include <utility>

namespace tarkamon::server {

ApiFailure::ApiFailure(int status, ErrorCode code, std::string message)
    : std::runtime_error(message), status(status), code(code), message(std::move(message)) {}

int StatusFor(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unauthorized:
      return 401;
    case ErrorCode::NotFound:
      return 404;
    case ErrorCode::KeyReused:
      return 409;
    case ErrorCode::RateLimited:
      return 429;
    case ErrorCode::Internal:
      return 500;
    case ErrorCode::NameTaken:
      return 409;
    case ErrorCode::InvalidInput:
      return 400;
    case ErrorCode::NameNotAllowed:
      return 422;
    case ErrorCode::WrongCode:
      return 400;
    case ErrorCode::ExpiredCode:
      return 410;
    case ErrorCode::CodeAlreadySent:
      return 409;
  }
  return 500;
}

void Fail(ErrorCode code, std::string message) { throw ApiFailure(StatusFor(code), code, std::move(message)); }

}  // namespace tarkamon::server
