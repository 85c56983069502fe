// How the sign-in views report a failed call: the code (Error.Code, -2 without a structured error, -1 for anything
// else) and the log line "Caught API Exception. Code: {0}, Message: {1}".
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Tarkamon::auth {

struct Failure {
  bool api = false;  // an ApiException (else an unexpected exception)
  std::int32_t code = -1;
  std::string backendMessage;  // Error.Message when the backend sent one
};

// Reads the failure and writes its log line.
Failure Examine(const std::exception_ptr& error);

}  // namespace Tarkamon::auth
