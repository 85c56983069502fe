#include "server/shop/shop_service.hpp"

#include <memory>
#include <optional>

#include "engine/json/record_io.hpp"
#include "server/common/api_failure.hpp"
#include "server/player/steps.hpp"

namespace tarkamon::server {

ShopService::ShopService(storage::Database& db, const Catalogue& catalogue, const Environment& env)
    : db(db), catalogue(catalogue), env(env) {}

Tarkamon::CollectionList ShopService::GetShop(const std::string& userId) {
  std::set<std::string, std::less<>> owned;
  {
    auto lock = db.Lock();
    player::Context c{db, catalogue, env};
    player::RequireAccount(c, userId);
    owned = player::OwnedItems(c, userId);
  }
  auto isOwned = [&](const std::string& id, const std::string& category) {
    return IsCosmetic(category) && owned.count(id) > 0;
  };
  Tarkamon::CollectionList shop;
  shop.reserve(catalogue.Collections().size());
  for (const auto& source : catalogue.Collections()) {
    auto collection = std::make_shared<Tarkamon::Collection>();
    collection->PublicID = source->PublicID;
    if (source->Products) {
      collection->Products = *source->Products;
      for (auto& entry : *collection->Products) entry.Bought = isOwned(entry.Product.PublicID, entry.Product.Category);
    }
    if (source->Packs) {
      collection->Packs.emplace();
      for (const auto& pack : *source->Packs) {
        auto copy = std::make_shared<Tarkamon::Pack>(*pack);
        if (copy->Products)
          for (auto& content : *copy->Products) content.Bought = isOwned(content.PublicID, content.Category);
        collection->Packs->push_back(std::move(copy));
      }
    }
    shop.push_back(std::move(collection));
  }
  return shop;
}

namespace {

bool ValidKey(std::string_view key) {
  if (key.size() > ShopService::kMaxPurchaseKeyBytes) return false;
  for (unsigned char c : key)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

struct StoredKey {
  Tarkamon::ValidatePurchaseResponse Answer;
  std::optional<std::string> EntryId;  // null for a key kept by a backend that did not record it
};

std::optional<StoredKey> FindKey(storage::Database& db, const std::string& userId, std::string_view key) {
  auto q = db.Prepare("SELECT answer, entry_id FROM purchase_keys WHERE user_id = ?1 AND purchase_key = ?2");
  q.Bind(1, userId).Bind(2, key);
  if (!q.Step()) return std::nullopt;
  StoredKey stored{engine::json::Parse<Tarkamon::ValidatePurchaseResponse>(q.Text(0)), std::nullopt};
  if (!q.IsNull(1)) stored.EntryId = q.Text(1);
  return stored;
}

void StoreAnswer(storage::Database& db, const std::string& userId, std::string_view key, std::string_view entryId,
                 const Tarkamon::ValidatePurchaseResponse& answer, std::int64_t now) {
  db.Prepare(
        "INSERT INTO purchase_keys (user_id, purchase_key, answer, created_at, entry_id) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, userId)
      .Bind(2, key)
      .Bind(3, engine::json::Dump(answer))
      .Bind(4, now)
      .Bind(5, entryId)
      .Run();
}

// Whether the player was ever given this entry: a free entry is given once per account, whatever was reset since.
bool EverGranted(storage::Database& db, const std::string& userId, std::string_view entryId) {
  auto q = db.Prepare("SELECT 1 FROM purchases WHERE user_id = ?1 AND entry_id = ?2 LIMIT 1");
  q.Bind(1, userId).Bind(2, entryId);
  return q.Step();
}

}  // namespace

Tarkamon::ValidatePurchaseResponse ShopService::Purchase(const std::string& userId,
                                                         const Tarkamon::ValidatePurchase& request,
                                                         std::string_view purchaseKey) {
  if (!ValidKey(purchaseKey)) Fail(ErrorCode::InvalidInput, "invalid purchase key");
  const ShopEntry* entry = catalogue.FindEntry(request.ProductID);
  if (!entry) Fail(ErrorCode::InvalidInput, "unknown shop entry");
  const bool keyed = !purchaseKey.empty();

  Tarkamon::ValidatePurchaseResponse refused;
  refused.Granted = false;
  refused.PriceType = entry->PriceType;
  refused.Price = 0;

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  player::RequireAccount(c, userId);
  if (keyed) {
    if (auto first = FindKey(db, userId, purchaseKey)) {
      // The key was spent on another entry: that answer is not this purchase's, and nothing is charged for it.
      if (first->EntryId && *first->EntryId != entry->PublicID)
        Fail(ErrorCode::KeyReused, "the purchase key was used for another product");
      return first->Answer;
    }
  }
  // A refusal under a key is kept too, so the repeated call hears the same answer.
  auto refuse = [&] {
    if (keyed) {
      StoreAnswer(db, userId, purchaseKey, entry->PublicID, refused, ToMillis(env.Now()));
      tx.Commit();
    }
    return refused;
  };
  if (entry->PriceType == "toman") return refuse();

  auto owned = player::OwnedItems(c, userId);
  bool anyCosmetic = false, allOwned = true;
  for (const auto& grant : entry->Grants) {
    if (!IsCosmetic(grant.Category)) continue;
    anyCosmetic = true;
    allOwned = allOwned && owned.count(grant.ProductID) > 0;
  }
  if (anyCosmetic && allOwned) return refuse();

  const bool free = entry->PriceType == "free" || entry->Price == 0;
  if (free && EverGranted(db, userId, entry->PublicID)) return refuse();

  bool charged = free || player::Charge(c, userId, entry->PriceType, entry->Price);
  if (!charged) return refuse();
  env.Fault(kAfterCharge);

  Tarkamon::ValidatePurchaseResponse granted;
  granted.Granted = true;
  granted.PriceType = entry->PriceType;
  granted.Price = entry->PriceType == "free" ? 0 : entry->Price;
  granted.Events.emplace();
  if (granted.Price > 0) {
    granted.Events->push_back(std::make_shared<Tarkamon::PurchaseEvent>(
        Tarkamon::PurchaseEvent{"Sink", entry->PriceType, granted.Price, entry->Category, entry->PublicID}));
  }
  for (const auto& grant : entry->Grants) {
    if (IsCurrency(grant.Category)) {
      player::Credit(c, userId, grant.Category, grant.Amount);
      granted.Events->push_back(std::make_shared<Tarkamon::PurchaseEvent>(
          Tarkamon::PurchaseEvent{"Source", grant.Category, grant.Amount, entry->Category, entry->PublicID}));
    } else if (const auto* item = catalogue.FindItem(grant.ProductID)) {
      player::AddItem(c, userId, *item);
    }
  }
  auto now = ToMillis(env.Now());
  auto insert = db.Prepare(
      "INSERT INTO purchases (user_id, entry_id, price_type, price, created_at, purchase_key) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  insert.Bind(1, userId)
      .Bind(2, entry->PublicID)
      .Bind(3, entry->PriceType)
      .Bind(4, static_cast<std::int64_t>(granted.Price))
      .Bind(5, now);
  if (keyed)
    insert.Bind(6, purchaseKey);
  else
    insert.BindNull(6);
  insert.Run();
  if (keyed) StoreAnswer(db, userId, purchaseKey, entry->PublicID, granted, now);
  tx.Commit();
  return granted;
}

}  // namespace tarkamon::server
