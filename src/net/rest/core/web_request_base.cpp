#include "net/rest/core/web_request_base.hpp"

#include <fmt/format.h>

#include "engine/async/waits.hpp"
#include "engine/log/log.hpp"
#include "engine/net/http/http_task.hpp"
#include "net/rest/core/body_parser.hpp"
#include "net/rest/core/tarkamon_client.hpp"

namespace Tarkamon {

bool WebRequestBase::IsRetriable(const ApiException& ex) {
  return (ex.HttpStatusCode < 400 || ex.HttpStatusCode > 499) && !ex.Error.has_value();
}

bool WebRequestBase::MayRepeat(engine::http::Method method, std::string_view uri,
                               const std::optional<RequestHeaders>& headers) {
  if (method != engine::http::Method::Post) return true;
  if (uri == "/auth/initiate" || uri == "/auth/validate" || uri == "/auth/guest") return true;
  if (!headers) return false;
  auto key = headers->find(kPurchaseKeyHeader);
  return key != headers->end() && !key->second.empty();
}

ApiException WebRequestBase::HandleErrorResponse(const engine::http::Response& webRequest) {
  std::string fallback = fmt::format("Error [{0}]: {1}", webRequest.StatusCode, webRequest.Error);
  std::optional<ApiError> error;
  if (!webRequest.Body.empty()) {
    // Any body that is not an envelope with a readable "error" gives no structured error.
    try {
      nlohmann::ordered_json root = rest_detail::ParseBody(webRequest.Body);
      if (root.is_object()) {
        auto it = root.find("error");
        if (it != root.end()) error = engine::json::FromJson<std::optional<ApiError>>(*it);
      }
    } catch (const std::exception&) {
      error.reset();
    }
  }
  return ApiException(std::move(error), std::move(fallback), webRequest.StatusCode);
}

engine::Task<engine::http::Response> WebRequestBase::SendWithRetry(engine::http::Method method, std::string uri,
                                                                   std::string body,
                                                                   std::optional<RequestHeaders> headers) {
  const int attempts = MayRepeat(method, uri, headers) ? kMaxAttempts : 1;
  for (int i = 0; i < attempts; ++i) {
    engine::http::Request request;
    request.Verb = method;
    request.Url = TarkamonClient::BaseUrl() + uri;
    request.TimeoutSeconds = kTimeoutSeconds;
    if (method == engine::http::Method::Post) {
      request.Body = body;
      request.Headers.emplace_back("Content-Type", "application/json");
    }
    if (headers)
      for (const auto& [name, value] : *headers) request.Headers.emplace_back(name, value);

    engine::http::Response response = co_await engine::http::SendAsync(std::move(request));
    if (response.Succeeded()) co_return response;

    ApiException failure = HandleErrorResponse(response);
    if (failure.HttpStatusCode == 401 || i == attempts - 1 || !IsRetriable(failure)) throw failure;
    co_await engine::WaitRealSeconds(kRetryPauseSeconds);
    engine::log::Warning("Request {0} failed, retrying for {1} time", uri, i + 1);
  }
  throw std::logic_error("unreachable: the last attempt returns or throws");
}

}  // namespace Tarkamon
