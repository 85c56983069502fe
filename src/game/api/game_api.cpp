/*
 * Awaits one GET with the token headers and returns the typed answer; no state is kept.
 */
#include "game/api/game_api.hpp"

#include "net/rest/api/token_headers.hpp"
#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<IsActiveGameResponse> GameAPI::IsActiveGame() {
  co_return co_await WebRequestBase::GetAsync<IsActiveGameResponse>("/game/active", "", TokenHeaders());
}

}  // namespace Tarkamon
