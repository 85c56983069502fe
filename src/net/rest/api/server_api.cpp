#include "net/rest/api/server_api.hpp"

#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

engine::Task<std::string> ServerAPI::Get() {
  co_return co_await WebRequestBase::GetAsync<std::string>("/version", "", std::nullopt);
}

}  // namespace Tarkamon
