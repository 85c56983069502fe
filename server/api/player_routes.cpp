// The signed-in player's own data: GET "/account", "/profile", "/stats", "/wallet", "/inventory", "/leaderboard",
// "/reward"; POST "/inventory/select", "/inventory/reset", "/report". Each reaches only the caller's account.
#include <nlohmann/json.hpp>

#include "protocol/records/player_records.hpp"
#include "protocol/records/report_records.hpp"
#include "server/api/routes.hpp"
#include "server/player/player_store.hpp"

namespace tarkamon::server::api {
namespace {

// {"data": {key: value}}
template <class T>
http::Response Keyed(const char* key, const T& value) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data.emplace(key, engine::json::ToJson(value));
  nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
  envelope.emplace("data", std::move(data));
  return JsonText(200, engine::json::DumpJson(envelope));
}

}  // namespace

void AddPlayerRoutes(RouteTable& table, const ApiServices& services) {
  PlayerStore& players = services.Players;

  table["GET /account"] = {true, [&players](const Call& call) { return Data(players.GetUser(call.UserId)); }};
  table["GET /profile"] = {true,
                           [&players](const Call& call) { return Keyed("profile", players.GetProfile(call.UserId)); }};
  table["GET /stats"] = {true, [&players](const Call& call) { return Keyed("stats", players.GetStats(call.UserId)); }};
  table["GET /wallet"] = {true, [&players](const Call& call) { return Data(players.GetWallet(call.UserId)); }};
  table["GET /inventory"] = {true, [&players](const Call& call) { return Data(players.GetInventory(call.UserId)); }};

  // Reads "selected_product_id", "category" (both required), "deselected_product_id" (null or absent: none).
  table["POST /inventory/select"] = {
      true, [&players](const Call& call) {
        auto body = ReadBody<Tarkamon::SelectInventoryItem>(call.Request, {"selected_product_id", "category"});
        if (body.SelectedProductID.empty() || body.Category.empty())
          Fail(ErrorCode::InvalidInput, "an item and its category are needed");
        players.SelectItem(call.UserId, body);
        return Data(true);
      }};

  // The body carries nothing (the client sends JSON null), but it must still be JSON when there is one. Only on a
  // server started with the reset allowed; it never refunds a purchase or gives a free entry again.
  table["POST /inventory/reset"] = {true, [&players, allowed = services.InventoryReset](const Call& call) {
                                      if (!call.Request.Body.empty()) {
                                        try {
                                          (void)engine::json::ParseJson(call.Request.Body);
                                        } catch (const engine::json::JsonError&) {
                                          Fail(ErrorCode::InvalidInput, "the body is not valid JSON");
                                        }
                                      }
                                      if (!allowed) Fail(ErrorCode::NotFound, "the inventory reset is off");
                                      players.ResetInventory(call.UserId);
                                      return Data(true);
                                    }};

  table["GET /leaderboard"] = {true,
                               [&players](const Call& call) { return Data(players.GetLeaderboard(call.UserId)); }};
  table["GET /reward"] = {true, [&players](const Call& call) { return Data(players.TakeRewards(call.UserId)); }};

  // Reads "type" (a ReportType name) and "data", both required.
  table["POST /report"] = {true, [&players](const Call& call) {
                             auto body = ReadBody<Tarkamon::Report>(call.Request, {"type", "data"});
                             players.AddReport(call.UserId, call.Request.RemoteAddress, body.Type, body.Data);
                             return Keyed("ok", true);
                           }};
}

}  // namespace tarkamon::server::api
