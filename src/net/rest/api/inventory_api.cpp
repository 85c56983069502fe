#include "net/rest/api/inventory_api.hpp"

#include <memory>

#include "net/rest/api/token_headers.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<InventoryMap> InventoryAPI::GetInventory(
    std::optional<std::chrono::system_clock::duration> cacheDuration) {
  InventoryMap inventory = co_await WebRequestBase::GetAsync<InventoryMap>("/inventory", "", TokenHeaders());
  TarkamonClient::SetInventory(inventory);
  CacheManager::Set("inventory", inventory, cacheDuration.value_or(kDefaultCacheDuration));
  co_return inventory;
}

engine::Task<bool> InventoryAPI::SelectInventoryItem(std::string SelectedPublicId, std::string category,
                                                     std::optional<std::string> DeselectedPublicId) {
  auto body = std::make_shared<Tarkamon::SelectInventoryItem>();
  body->SelectedProductID = std::move(SelectedPublicId);
  body->Category = std::move(category);
  body->DeselectedProductID = std::move(DeselectedPublicId);
  co_return co_await WebRequestBase::PostAsync<bool>("/inventory/select", "", body, TokenHeaders());
}

engine::Task<bool> InventoryAPI::Reset() {
  co_return co_await WebRequestBase::PostAsync<bool>("/inventory/reset", "", nullptr, TokenHeaders());
}

}  // namespace Tarkamon
