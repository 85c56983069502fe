// The schema as numbered steps. A database remembers the last step it took (PRAGMA user_version) and takes the
// later ones on open, each in its own transaction. Steps are only ever added, never changed.
#pragma once

#include <string_view>
#include <vector>

namespace tarkamon::server::storage {

struct Migration {
  int Number;
  std::string_view Name;
  std::string_view Sql;
};

const std::vector<Migration>& Migrations();

}  // namespace tarkamon::server::storage
