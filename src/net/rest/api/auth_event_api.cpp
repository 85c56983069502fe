#include "net/rest/api/auth_event_api.hpp"

#include <exception>

#include "engine/analytics/primary_service.hpp"
#include "engine/unicode/utf8.hpp"
#include "net/rest/api/token_headers.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"
#include "protocol/records/auth_records.hpp"

namespace Tarkamon {
namespace {

void Design(const std::string& name) { engine::analytics::PrimaryService::Instance().DesignEvent(name); }

}  // namespace

engine::Task<bool> AuthEventAPI::NewAuthEvent(std::string identifier, std::string deviceID) {
  NewAuthEventRequest body{std::move(identifier), std::move(deviceID)};
  std::exception_ptr failure;
  try {
    bool isNewUser = co_await WebRequestBase::PostAsync<bool>("/auth/initiate", "is_new_user", body, std::nullopt);
    Design("SignUpFlow:EnterPhoneNumber:Success");
    co_return isNewUser;
  } catch (const ApiException& e) {
    int code = ErrorCodeManager::CodeOf(e);
    Design(code == 3003 ? std::string("SignUpFlow:EnterPhoneNumber:Success")
                        : "SignUpFlow:EnterPhoneNumber:Failed_" + std::to_string(code));
    failure = std::current_exception();
  } catch (...) {
    Design("SignUpFlow:EnterPhoneNumber:Failed_Unknown");
    failure = std::current_exception();
  }
  std::rethrow_exception(failure);
}

engine::Task<std::string> AuthEventAPI::ValidateAuthEvent(std::string identifier,
                                                          std::optional<std::string> displayName,
                                                          std::string verificationCode) {
  std::optional<std::string> previousName;
  if (TarkamonClient::IsConvertingGuest() && TarkamonClient::User())
    previousName = TarkamonClient::User()->Profile.DisplayName;

  ValidateAuthEventRequest body{std::move(identifier), displayName, std::move(verificationCode)};
  std::exception_ptr failure;
  try {
    // A converting guest sends its own session: the backend turns only the guest that holds the code into the
    // phone account.
    std::optional<RequestHeaders> headers;
    if (TarkamonClient::IsConvertingGuest() && !TarkamonClient::Token().empty()) headers = TokenHeaders();
    std::string token = co_await WebRequestBase::PostAsync<std::string>("/auth/validate", "token", body, headers);
    TarkamonClient::SetToken(token);
    if (displayName) Design("SignUpFlow:RenameAndApproveCode:Success");
    if (previousName && displayName && !engine::utf8::IsBlank(*previousName) && !engine::utf8::IsBlank(*displayName) &&
        *previousName != *displayName)
      Design("Profile:NameChanged");
    TarkamonClient::SetIsConvertingGuest(false);
    co_return token;
  } catch (const ApiException& e) {
    if (displayName) Design("SignUpFlow:RenameAndApproveCode:Failed_" + std::to_string(ErrorCodeManager::CodeOf(e)));
    failure = std::current_exception();
  } catch (...) {
    if (displayName) Design("SignUpFlow:RenameAndApproveCode:Failed_Unknown");
    failure = std::current_exception();
  }
  std::rethrow_exception(failure);
}

engine::Task<std::string> AuthEventAPI::RegisterAsGuest(std::string deviceID) {
  GuestAuthRequest body{std::move(deviceID)};
  co_return co_await WebRequestBase::PostAsync<std::string>("/auth/guest", "token", body, std::nullopt);
}

}  // namespace Tarkamon
