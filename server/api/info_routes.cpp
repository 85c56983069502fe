// GET "/version", "/ping", "/faq" (no session) and "/game/active".
#include "protocol/wire/matched_player.hpp"
#include "server/api/routes.hpp"

namespace tarkamon::server::api {

void AddInfoRoutes(RouteTable& table, const ApiServices& services) {
  table["GET /version"] = {false, [version = services.Version](const Call&) { return Data(version); }};

  // The reachability monitor only looks at the status.
  table["GET /ping"] = {false, [](const Call&) { return Data(std::string("pong")); }};

  table["GET /faq"] = {false, [](const Call&) {
                         http::Response page;
                         page.ContentType = "text/html; charset=utf-8";
                         page.Body = FaqPage();
                         return page;
                       }};

  // Read at each call: the match service installs its source after the routes are made.
  table["GET /game/active"] = {true, [&services](const Call& call) {
                                 if (services.ActiveGame) return Data(services.ActiveGame(call.UserId));
                                 return Data(Tarkamon::IsActiveGameResponse{});
                               }};
}

}  // namespace tarkamon::server::api
