// Inside the REST interface: the route table, the envelope and body reading shared by the route files.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/json_error.hpp"
#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "server/api/api.hpp"
#include "server/common/api_failure.hpp"
#include "server/http/http_types.hpp"

namespace tarkamon::server::api {

// One call as a route sees it: the request and, on authenticated routes, the session's own user id.
struct Call {
  const http::Request& Request;
  const std::string& UserId;
};

using RouteHandler = std::function<http::Response(const Call&)>;

struct Route {
  bool Authenticated = true;
  RouteHandler Handler;
};

// Keyed by method, one space and path: "GET /account".
using RouteTable = std::map<std::string, Route, std::less<>>;

void AddAuthRoutes(RouteTable& table, const ApiServices& services);
void AddPlayerRoutes(RouteTable& table, const ApiServices& services);
void AddShopRoutes(RouteTable& table, const ApiServices& services);
void AddInfoRoutes(RouteTable& table, const ApiServices& services);

http::Response JsonText(int status, std::string body);
http::Response ErrorResponse(int status, int code, std::string_view message);

// {"data": value} with status 200.
template <class T>
http::Response Data(const T& value) {
  nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
  envelope.emplace("data", engine::json::ToJson(value));
  return JsonText(200, engine::json::DumpJson(envelope));
}

// The body as a request record: a JSON object that carries every member named in `required` (not null), or 2001.
template <class T>
T ReadBody(const http::Request& request, std::initializer_list<const char*> required = {}) {
  nlohmann::ordered_json json;
  try {
    json = engine::json::ParseJson(request.Body);
  } catch (const engine::json::JsonError&) {
    Fail(ErrorCode::InvalidInput, "the body is not valid JSON");
  }
  if (!json.is_object()) Fail(ErrorCode::InvalidInput, "the body must be a JSON object");
  for (const char* name : required) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null())
      Fail(ErrorCode::InvalidInput, std::string("the member '") + name + "' is missing");
  }
  try {
    return engine::json::FromJson<T>(json);
  } catch (const engine::json::JsonError& e) {
    Fail(ErrorCode::InvalidInput, e.what());
  }
}

// The FAQ page served at "/faq".
const std::string& FaqPage();

}  // namespace tarkamon::server::api
