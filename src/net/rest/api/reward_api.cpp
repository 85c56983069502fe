#include "net/rest/api/reward_api.hpp"

#include "net/rest/api/token_headers.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<RewardList> RewardAPI::GetRewards() {
  co_return co_await WebRequestBase::GetAsync<RewardList>("/reward", "", TokenHeaders());
}

}  // namespace Tarkamon
