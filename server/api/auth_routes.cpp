// POST "/auth/initiate", "/auth/validate", "/auth/guest": no session needed.
#include "protocol/records/auth_records.hpp"
#include "server/api/routes.hpp"
#include "server/auth/auth_service.hpp"

namespace tarkamon::server::api {

void AddAuthRoutes(RouteTable& table, const ApiServices& services) {
  AuthService& auth = services.Auth;

  // Reads "identifier" (required) and "device_id".
  table["POST /auth/initiate"] = {false, [&auth](const Call& call) {
                                    auto body = ReadBody<Tarkamon::NewAuthEventRequest>(call.Request, {"identifier"});
                                    bool isNew = auth.Initiate(body, call.Request.RemoteAddress);
                                    return Data(Tarkamon::NewAuthEventResponse{isNew});
                                  }};

  // Reads "identifier", "verification_code" (both required) and "display_name" (null for a known number); the
  // header "token", when sent, names the guest that becomes the new number's account.
  table["POST /auth/validate"] = {
      false, [&auth](const Call& call) {
        auto body = ReadBody<Tarkamon::ValidateAuthEventRequest>(call.Request, {"identifier", "verification_code"});
        return Data(
            Tarkamon::AuthTokenResponse{auth.Validate(body, call.Request.RemoteAddress, call.Request.Header("token"))});
      }};

  // Reads "device_id".
  table["POST /auth/guest"] = {false, [&auth](const Call& call) {
                                 auto body = ReadBody<Tarkamon::GuestAuthRequest>(call.Request, {"device_id"});
                                 return Data(Tarkamon::AuthTokenResponse{auth.Guest(body, call.Request.RemoteAddress)});
                               }};
}

}  // namespace tarkamon::server::api
