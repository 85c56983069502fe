// The backend's structured error and the response envelope {"data": ..., "error": {...}} of every REST call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/field.hpp"

namespace Tarkamon {

struct ApiError {
  std::int32_t Code = 0;  // looked up in ErrorCodeManager
  std::string Message;    // the backend's own text: logged, never shown to the player

  friend bool operator==(const ApiError&, const ApiError&) = default;
  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("code", &ApiError::Code), F("message", &ApiError::Message)};
  }
};

template <class T>
struct ApiResponse {
  T Data{};
  std::optional<ApiError> Error;  // present only on a failed call

  static constexpr auto JsonFields() {
    using engine::json::F;
    return std::tuple{F("data", &ApiResponse::Data), F("error", &ApiResponse::Error)};
  }
};

}  // namespace Tarkamon
