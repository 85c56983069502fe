// GET "/version" without any header: the backend's version text.
#pragma once

#include <string>

#include "engine/async/task.hpp"

namespace Tarkamon {

class ServerAPI {
 public:
  static engine::Task<std::string> Get();
};

}  // namespace Tarkamon
