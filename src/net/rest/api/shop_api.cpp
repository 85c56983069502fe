#include "net/rest/api/shop_api.hpp"

#include <cstdint>
#include <cstdlib>

#include "engine/analytics/primary_service.hpp"
#include "engine/device/device_id.hpp"
#include "net/rest/api/token_headers.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"
#include "services/analytics/resource_event.hpp"

namespace Tarkamon {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

engine::Task<CollectionList> ShopAPI::GetProducts(std::optional<std::chrono::system_clock::duration> cacheDuration) {
  CollectionList shop = co_await WebRequestBase::GetAsync<CollectionList>("/shop", "", TokenHeaders());
  CacheManager::Set("shop", shop, cacheDuration.value_or(kDefaultCacheDuration));
  TarkamonClient::SetShop(shop);
  co_return shop;
}

std::string ShopAPI::NewPurchaseKey() { return engine::device::NewUuid(); }

engine::Task<std::shared_ptr<ValidatePurchaseResponse>> ShopAPI::ValidatePurchase(
    std::string publicId, std::string token, bool myket, std::optional<std::string> purchaseKey) {
  auto body = std::make_shared<Tarkamon::ValidatePurchase>();
  body->ProductID = publicId;
  body->Token = std::move(token);
  body->Myket = myket;
  body->Analytics = true;
  RequestHeaders headers = TokenHeaders();
  headers[WebRequestBase::kPurchaseKeyHeader] =
      purchaseKey && !purchaseKey->empty() ? std::move(*purchaseKey) : NewPurchaseKey();
  auto response = co_await WebRequestBase::PostAsync<std::shared_ptr<ValidatePurchaseResponse>>("/shop/validate", "",
                                                                                                body, headers);
  if (response) SendPurchaseAnalytics(*response, publicId);
  co_return response;
}

void ShopAPI::SendPurchaseAnalytics(const ValidatePurchaseResponse& response, std::string_view publicId) {
  if (!response.Granted) return;
  if (response.Events) {
    for (const auto& event : *response.Events) {
      if (!event) continue;
      // 64 bits: the size of INT32_MIN does not fit in 32.
      std::int64_t size = std::llabs(static_cast<std::int64_t>(event->Amount));
      std::int64_t amount = EqualsIgnoreCase(event->FlowType, "Sink") ? -size : size;
      ResourceEvent::Send(amount, event->Currency, event->ItemType, event->ItemID);
    }
  }
  for (const auto& [category, productId] : ItemsIn(publicId)) {
    if (category == "gold" || category == "ruby") continue;
    engine::analytics::PrimaryService::Instance().DesignEvent("ItemUnlock:" + category + ":" + productId + ":Shop");
  }
}

std::vector<std::pair<std::string, std::string>> ShopAPI::ItemsIn(std::string_view publicId) {
  std::vector<std::pair<std::string, std::string>> items;
  const auto& shop = TarkamonClient::Shop();
  if (!shop) return items;
  for (const auto& collection : *shop) {
    if (!collection) continue;
    if (collection->Products)
      for (const auto& entry : *collection->Products)
        if (entry.Product.PublicID == publicId || entry.Product.MarketID == publicId)
          items.emplace_back(entry.Product.Category, entry.Product.PublicID);
    if (collection->Packs)
      for (const auto& pack : *collection->Packs)
        if (pack && pack->PublicID == publicId && pack->Products)
          for (const auto& item : *pack->Products) items.emplace_back(item.Category, item.PublicID);
  }
  return items;
}

}  // namespace Tarkamon
