// Every REST call passes through WebRequestBase: the URL is TarkamonClient::BaseUrl() + uri (plain concatenation),
// each attempt has a 3 s time-out, and a failed attempt is retried once after a 1 s pause (real time, on the
// injectable clock) when it got no response or a status outside 400..499 without a structured error; 401 never.
// A POST is retried only when repeating it is safe: it carries a purchase key (the backend answers a repeated key
// with its first answer and charges nothing) or it is a sign-in call. Any other POST that the backend may have
// carried out before its answer was lost is never sent twice.
// A success unwraps the envelope into T; every failure becomes ApiException, and a success that cannot be
// unwrapped a plain std::runtime_error "Failed to parse success response: ...". Calls are awaited on the main loop.
//
// Heavy: brings in nlohmann through engine/json/record_io.hpp, so only .cpp files include it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/async/task.hpp"
#include "engine/json/record_io.hpp"
#include "engine/net/http/http_types.hpp"
#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/response_unwrap.hpp"

namespace Tarkamon {

// Header name to value, owned by the caller; std::nullopt sends none.
using RequestHeaders = std::map<std::string, std::string>;

class WebRequestBase {
 public:
  static constexpr double kTimeoutSeconds = 3;
  static constexpr int kMaxAttempts = 2;
  static constexpr double kRetryPauseSeconds = 1;

  // GET base URL + uri; the value of data[jsonKey] (or of data itself for an empty key) as T.
  template <class T>
  static engine::Task<T> GetAsync(std::string uri, std::string jsonKey, std::optional<RequestHeaders> headers) {
    engine::http::Response response =
        co_await SendWithRetry(engine::http::Method::Get, std::move(uri), std::string(), std::move(headers));
    co_return HandleSuccessResponse<T>(response, jsonKey);
  }

  // As GetAsync with a POST whose body is bodyData as JSON ("null" for nullptr) and "Content-Type"
  // "application/json". The body is serialised at the call, so bodyData need not outlive it.
  template <class T, class B>
  static engine::Task<T> PostAsync(std::string uri, std::string jsonKey, const B& bodyData,
                                   std::optional<RequestHeaders> headers) {
    return PostText<T>(std::move(uri), std::move(jsonKey), BodyText(bodyData), std::move(headers));
  }

  // The header that makes a POST safe to repeat: the backend applies a key at most once.
  static constexpr const char* kPurchaseKeyHeader = "Purchase-Key";

  // Outside 400..499 and without a structured error.
  static bool IsRetriable(const ApiException& ex);
  // Whether a failed attempt of this call may be sent again at all: every GET; a POST with a purchase key or to
  // one of the sign-in paths.
  static bool MayRepeat(engine::http::Method method, std::string_view uri,
                        const std::optional<RequestHeaders>& headers);

  template <class T>
  static T HandleSuccessResponse(const engine::http::Response& webRequest, std::string_view jsonKey) {
    try {
      return engine::json::FromJson<T>(rest_detail::TakeSuccessValue(webRequest.Body, jsonKey));
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("Failed to parse success response: ") + e.what());
    }
  }

  static ApiException HandleErrorResponse(const engine::http::Response& webRequest);

  // The attempts and their retry; returns the first successful response, throws the final ApiException. An
  // invalid request (bad URL or header) raises engine::http::InvalidRequest, not retried.
  static engine::Task<engine::http::Response> SendWithRetry(engine::http::Method method, std::string uri,
                                                            std::string body, std::optional<RequestHeaders> headers);

 private:
  template <class B>
  static std::string BodyText(const B& bodyData) {
    if constexpr (std::is_same_v<B, std::nullptr_t>)
      return "null";
    else
      return engine::json::Dump(bodyData);
  }

  template <class T>
  static engine::Task<T> PostText(std::string uri, std::string jsonKey, std::string body,
                                  std::optional<RequestHeaders> headers) {
    engine::http::Response response =
        co_await SendWithRetry(engine::http::Method::Post, std::move(uri), std::move(body), std::move(headers));
    co_return HandleSuccessResponse<T>(response, jsonKey);
  }
};

}  // namespace Tarkamon
