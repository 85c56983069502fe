#include "net/rest/api/leaderboard_api.hpp"

#include "net/rest/api/token_headers.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<Leaderboard> LeaderboardAPI::GetTopPlayers(
    std::optional<std::chrono::system_clock::duration> cacheDuration) {
  Leaderboard board = co_await WebRequestBase::GetAsync<Leaderboard>("/leaderboard", "", TokenHeaders());
  TarkamonClient::SetLeaderboard(board);
  CacheManager::Set("leaderboard", board, cacheDuration.value_or(kDefaultCacheDuration));
  co_return board;
}

}  // namespace Tarkamon
