// The players' question reports ("/report" with the type "Question"), counted per reported question for an operator
// who mends the bank. A player's report of one question is stored once, so the count is the number of players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/database.hpp"

namespace tarkamon::server::player {

struct ReportedQuestion {
  std::string Data;  // as the client sent it: the question's id in decimal digits
  std::int64_t Reports = 0;
};

// Most reported first; equal counts by question id (data that is not a number after the numbers).
std::vector<ReportedQuestion> ReportedQuestions(storage::Database& db);

}  // namespace tarkamon::server::player
