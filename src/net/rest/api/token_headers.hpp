// The header map of an authenticated call: the one entry "token" = TarkamonClient::Token().
#pragma once

#include "net/rest/core/web_request_base.hpp"

namespace Tarkamon {

RequestHeaders TokenHeaders();

}  // namespace Tarkamon
