// The shop: the catalogue with the caller's "bought" flags, and purchases with game currency.
//
// A purchase charges the wallet and hands over the entry's items and currency in one transaction. It is refused
// (granted false, nothing charged) when the price is in "toman" (no real payment is taken here), when the player
// owns the entry already (a single item owned, or every item of a bundle owned), or when the balance is short.
// A granted purchase lists its movements: a "Sink" of the price (when it costs anything) and a "Source" for each
// currency it gives. An unknown entry id is invalid input (2001).
//
// A purchase key (one per tap on "buy", sent again when the client repeats a call whose answer it lost) makes the
// purchase idempotent: the answer is stored with the purchase in the same transaction, and a later call with the
// same key of the same player for the same entry gets that first answer back with nothing charged or granted; the
// key sent for another entry is refused (409, code 409) with nothing charged. Without a key every call is a new
// purchase. A free entry (price type "free" or price 0) is given once per account: the purchase it made is kept
// whatever happens to the inventory later, and a second call is refused.
#pragma once

#include <string>
#include <string_view>

#include "protocol/records/shop_records.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server {

class ShopService {
 public:
  ShopService(storage::Database& db, const Catalogue& catalogue, const Environment& env);

  // A fresh copy of the catalogue: the caller's changes never reach the shared one.
  Tarkamon::CollectionList GetShop(const std::string& userId);
  Tarkamon::ValidatePurchaseResponse Purchase(const std::string& userId, const Tarkamon::ValidatePurchase& request,
                                              std::string_view purchaseKey = {});

  // A purchase key longer than this, or with bytes outside printable ASCII, is invalid input (2001).
  static constexpr std::size_t kMaxPurchaseKeyBytes = 128;

  // The fault point between the charge and the hand-over (see Environment::Fault).
  static constexpr const char* kAfterCharge = "purchase.after_charge";

 private:
  storage::Database& db;
  const Catalogue& catalogue;
  const Environment& env;
};

}  // namespace tarkamon::server
