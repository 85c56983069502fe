#include "server/api/api.hpp"

#include "engine/log/log.hpp"
#include "server/api/routes.hpp"
#include "server/auth/auth_service.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server {

struct Api::Routes {
  ApiServices services;
  api::RouteTable table;
};

Api::Api(ApiServices services) : routes(std::make_unique<Routes>(Routes{std::move(services), {}})) {
  api::AddAuthRoutes(routes->table, routes->services);
  api::AddPlayerRoutes(routes->table, routes->services);
  api::AddShopRoutes(routes->table, routes->services);
  api::AddInfoRoutes(routes->table, routes->services);
}

Api::~Api() = default;

void Api::SetActiveGame(std::function<Tarkamon::IsActiveGameResponse(const std::string& userId)> source) {
  routes->services.ActiveGame = std::move(source);
}

http::Response Api::Handle(const http::Request& request) const {
  std::string key;
  key.reserve(request.Method.size() + 1 + request.Path.size());
  key.append(request.Method).append(" ").append(request.Path);
  auto it = routes->table.find(key);
  if (it == routes->table.end()) {
    // A known path asked with another method: 405 with the methods it has.
    std::string allow;
    for (const auto& [name, route] : routes->table) {
      auto space = name.find(' ');
      if (std::string_view(name).substr(space + 1) != request.Path) continue;
      if (!allow.empty()) allow += ", ";
      allow += name.substr(0, space);
    }
    if (allow.empty()) return api::ErrorResponse(404, 404, "no such endpoint");
    auto answer = api::ErrorResponse(405, 405, "method not allowed");
    answer.Headers.emplace_back("Allow", allow);
    return answer;
  }
  try {
    std::string userId;
    if (it->second.Authenticated) {
      auto user = routes->services.Auth.Authenticate(request.Header("token"));
      if (!user) return api::ErrorResponse(401, 401, "missing or invalid session token");
      userId = std::move(*user);
    }
    return it->second.Handler(api::Call{request, userId});
  } catch (const ApiFailure& failure) {
    return api::ErrorResponse(failure.Status(), static_cast<int>(failure.Code()), failure.Message());
  } catch (const engine::json::JsonError& e) {
    return api::ErrorResponse(400, 2001, e.what());
  } catch (const storage::DatabaseError& e) {
    engine::log::Error("[api] {} {} failed: {}", request.Method, request.Path, e.what());
    // A full disk is the server's state, not a fault of the call: it may be repeated once there is room.
    if (e.DiskFull()) return api::ErrorResponse(503, 503, "the server is out of storage, try again later");
    return api::ErrorResponse(500, 500, "internal error");
  } catch (const std::exception& e) {
    engine::log::Error("[api] {} {} failed: {}", request.Method, request.Path, e.what());
    return api::ErrorResponse(500, 500, "internal error");
  }
}

http::Response Api::Reject(int status) {
  if (status == 413) return api::ErrorResponse(413, 2001, "the request body is too large");
  if (status == 400) return api::ErrorResponse(400, 2001, "malformed request");
  return api::ErrorResponse(500, 500, "internal error");
}

namespace api {

http::Response JsonText(int status, std::string body) {
  http::Response response;
  response.Status = status;
  response.Body = std::move(body);
  return response;
}

http::Response ErrorResponse(int status, int code, std::string_view message) {
  nlohmann::ordered_json envelope = {{"error", {{"code", code}, {"message", message}}}};
  return JsonText(status, engine::json::DumpJson(envelope));
}

}  // namespace api
}  // namespace tarkamon::server
