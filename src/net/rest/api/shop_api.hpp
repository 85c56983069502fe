// The shop (header "token"). GetProducts caches the catalogue under "shop" (10 minutes unless cacheDuration is
// given), then stores it in the session store. ValidatePurchase buys an entry or bundle with game currency and,
// when granted, reports its resource movements and the items it unlocked to analytics.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/async/task.hpp"
#include "protocol/records/shop_records.hpp"

namespace Tarkamon {

class ShopAPI {
 public:
  static constexpr std::chrono::minutes kDefaultCacheDuration{10};

  // GET "/shop".
  static engine::Task<CollectionList> GetProducts(
      std::optional<std::chrono::system_clock::duration> cacheDuration = std::nullopt);

  // POST "/shop/validate" with {product_id: publicId, token, myket, analytics: true}. nullptr (and no analytics) when
  // the backend's "data" is null: callers check before reading Granted.
  // The call carries a purchase key (header WebRequestBase::kPurchaseKeyHeader): one tap on "buy" is one key, kept
  // across the request layer's retry, so a purchase whose answer was lost is never charged twice. Without
  // purchaseKey the call makes a fresh one; a caller that repeats a tap itself passes the key of that tap again.
  static engine::Task<std::shared_ptr<ValidatePurchaseResponse>> ValidatePurchase(
      std::string publicId, std::string token, bool myket, std::optional<std::string> purchaseKey = std::nullopt);
  // A fresh random purchase key.
  static std::string NewPurchaseKey();

  // The (category, product id) pairs that the shop entry or bundle publicId holds in TarkamonClient::Shop(), in
  // catalogue order: per collection, matching single entries (by PublicID or MarketID) first, then the items of
  // matching bundles. Computed at the call.
  static std::vector<std::pair<std::string, std::string>> ItemsIn(std::string_view publicId);

  // The analytics of a granted purchase (resource events, then "ItemUnlock:" design events); nothing when not
  // granted. Called by ValidatePurchase.
  static void SendPurchaseAnalytics(const ValidatePurchaseResponse& response, std::string_view publicId);
};

}  // namespace Tarkamon
