// The sign-in calls, none with a "token" header. NewAuthEvent and ValidateAuthEvent report their outcome as
// analytics design events and re-raise every failure; RegisterAsGuest only returns the session token.
#pragma once

#include <optional>
#include <string>

#include "engine/async/task.hpp"

namespace Tarkamon {

class AuthEventAPI {
 public:
  // POST "/auth/initiate"; true when the number has no account yet. Events "SignUpFlow:EnterPhoneNumber:Success"
  // (also for code 3003, a code already sent), "...:Failed_<code>" (-2 without a structured error) or
  // "...:Failed_Unknown".
  static engine::Task<bool> NewAuthEvent(std::string identifier, std::string deviceID);

  // POST "/auth/validate" (with the header "token" while a guest converts, so that this guest becomes the phone
  // account); on success stores the token with TarkamonClient::SetToken, clears IsConvertingGuest
  // and returns the token. displayName nullopt signs in to a known account (and sends no events).
  static engine::Task<std::string> ValidateAuthEvent(std::string identifier, std::optional<std::string> displayName,
                                                     std::string verificationCode);

  // POST "/auth/guest" with {"device_id": deviceID}; the session token (not stored here).
  static engine::Task<std::string> RegisterAsGuest(std::string deviceID);
};

}  // namespace Tarkamon
