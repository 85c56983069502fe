// The sign-in request bodies: POST "/auth/initiate" (NewAuthEventRequest), "/auth/validate"
// (ValidateAuthEventRequest) and "/auth/guest" (GuestAuthRequest, the single member "device_id"), and the "data"
// of their answers. Request records are written with every member; display_name is null when not given.
#pragma once

#include <optional>
#include <string>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct NewAuthEventRequest {
  std::string identifier;  // the phone number
  std::string device_id;   // the device's unique identifier

  friend bool operator==(const NewAuthEventRequest&, const NewAuthEventRequest&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("identifier", &NewAuthEventRequest::identifier),
                      F("device_id", &NewAuthEventRequest::device_id)};
  }
};

struct ValidateAuthEventRequest {
  std::string identifier;
  std::optional<std::string> display_name;  // null when signing in to a known account
  std::string verification_code;            // ASCII digits

  friend bool operator==(const ValidateAuthEventRequest&, const ValidateAuthEventRequest&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("identifier", &ValidateAuthEventRequest::identifier),
                      F("display_name", &ValidateAuthEventRequest::display_name),
                      F("verification_code", &ValidateAuthEventRequest::verification_code)};
  }
};

struct GuestAuthRequest {
  std::string device_id;

  friend bool operator==(const GuestAuthRequest&, const GuestAuthRequest&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("device_id", &GuestAuthRequest::device_id)};
  }
};

// "data" of "/auth/initiate".
struct NewAuthEventResponse {
  bool is_new_user = false;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("is_new_user", &NewAuthEventResponse::is_new_user)};
  }
};

// "data" of "/auth/validate" and "/auth/guest".
struct AuthTokenResponse {
  std::string token;

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("token", &AuthTokenResponse::token)};
  }
};

}  // namespace Tarkamon
