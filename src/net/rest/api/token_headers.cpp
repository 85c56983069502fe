#include "net/rest/api/token_headers.hpp"

#include "net/rest/core/tarkamon_client.hpp"

namespace Tarkamon {

RequestHeaders TokenHeaders() { return RequestHeaders{{"token", TarkamonClient::Token()}}; }

}  // namespace Tarkamon
