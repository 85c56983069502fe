// GET "/shop" (the catalogue with the caller's "bought" flags) and POST "/shop/validate" (a purchase).
#include "protocol/records/shop_records.hpp"
#include "server/api/routes.hpp"
#include "server/shop/shop_service.hpp"

namespace tarkamon::server::api {

void AddShopRoutes(RouteTable& table, const ApiServices& services) {
  ShopService& shop = services.Shop;

  table["GET /shop"] = {true, [&shop](const Call& call) { return Data(shop.GetShop(call.UserId)); }};

  // Reads "product_id" (required); "token", "myket" and "analytics" are accepted and not used (no real payment here).
  // The header "Purchase-Key", when sent, makes the call idempotent (see ShopService).
  table["POST /shop/validate"] = {true, [&shop](const Call& call) {
                                    auto body = ReadBody<Tarkamon::ValidatePurchase>(call.Request, {"product_id"});
                                    if (body.ProductID.empty()) Fail(ErrorCode::InvalidInput, "a product id is needed");
                                    return Data(shop.Purchase(call.UserId, body, call.Request.Header("purchase-key")));
                                  }};
}

}  // namespace tarkamon::server::api
