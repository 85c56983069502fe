#include "screens/auth/auth_failures.hpp"

#include "engine/log/log.hpp"
#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/error_code_manager.hpp"

namespace Tarkamon::auth {

Failure Examine(const std::exception_ptr& error) {
  Failure f;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    f.api = true;
    f.code = ErrorCodeManager::CodeOf(e);
    if (e.Error) f.backendMessage = e.Error->Message;
    engine::log::Error(
        "Caught API Exception. Code: {}, Message: {}", f.code,
        f.code == ErrorCodeManager::kNoConnection ? ErrorCodeManager::GetMessage(f.code) : f.backendMessage);
  } catch (const std::exception& e) {
    engine::log::Error("An unexpected error occurred: {}", e.what());
  } catch (...) {
    engine::log::Error("An unexpected error occurred: unknown exception");
  }
  return f;
}

}  // namespace Tarkamon::auth
