// The one failure a request handler raises to refuse a call: an HTTP status with the backend error code and a short
// English message that travels in the error envelope {"error": {"code": c, "message": m}}. The message is shown to
// nobody and logged by the client; it never carries a token, a code or a phone number.
#pragma once

#include <stdexcept>
#include <string>

namespace tarkamon::server {

enum class ErrorCode : int {
  Unauthorized = 401,  // missing or invalid session token
  NotFound = 404,      // unknown account or path
  KeyReused = 409,     // a purchase key sent again for another product
  RateLimited = 429,
  Internal = 500,
  NameTaken = 1001,
  InvalidInput = 2001,
  NameNotAllowed = 2002,
  WrongCode = 3001,
  ExpiredCode = 3002,
  CodeAlreadySent = 3003,
};

class ApiFailure : public std::runtime_error {
 public:
  ApiFailure(int status, ErrorCode code, std::string message);

  int Status() const { return status; }
  ErrorCode Code() const { return code; }
  const std::string& Message() const { return message; }

 private:
  int status;
  ErrorCode code;
  std::string message;
};

// The HTTP status that goes with each code: 401, 404, 409, 429 and 500 are their own; 1001 and 3003 are 409, 2001 and
// 3001 are 400, 2002 is 422, 3002 is 410.
int StatusFor(ErrorCode code);

// Raises ApiFailure(StatusFor(code), code, message).
[[noreturn]] void Fail(ErrorCode code, std::string message);

}  // namespace tarkamon::server
