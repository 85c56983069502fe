// The REST interface: one handler for every path of the service, the JSON envelope and the error codes.
//
// Success: {"data": value}. Failure: {"error": {"code": c, "message": m}} with the status that goes with c
// (server/common/api_failure.hpp). Every path but "/version", "/ping", "/faq" and the sign-in paths needs the
// header "token" of a live session (401 otherwise), and reaches only that session's own player. Bodies are JSON
// objects of the request records; malformed JSON, invalid UTF-8, members of the wrong kind and missing required
// members are 2001, with nothing changed. An unknown path is 404 in the envelope; a known path asked with another
// method is 405 (code 405) with the header "Allow" naming its methods. A failure inside an
// operation is 500 and its transaction is rolled back; a full disk is 503 (code 503), the call may be repeated.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/http/http_types.hpp"

namespace Tarkamon {
struct IsActiveGameResponse;
}

namespace tarkamon::server {

class AuthService;
class PlayerStore;
class ShopService;

struct ApiServices {
  AuthService& Auth;
  PlayerStore& Players;
  ShopService& Shop;
  std::string Version;  // what GET "/version" answers
  // What GET "/game/active" answers for a player; unset: no match runs.
  std::function<Tarkamon::IsActiveGameResponse(const std::string& userId)> ActiveGame;
  // POST "/inventory/reset" does its work (tests and demos only); off: it is answered 404 and changes nothing.
  bool InventoryReset = false;
};

class Api {
 public:
  explicit Api(ApiServices services);
  ~Api();
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;

  http::Response Handle(const http::Request& request) const;
  // Replaces what GET "/game/active" answers; before the server starts.
  void SetActiveGame(std::function<Tarkamon::IsActiveGameResponse(const std::string& userId)> source);
  // The answer to a request the listener refused: 413 and 400 as 2001 in the envelope, anything else as 500.
  static http::Response Reject(int status);

 private:
  struct Routes;
  std::unique_ptr<Routes> routes;
};

}  // namespace tarkamon::server
