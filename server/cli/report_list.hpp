// What `tarkamon-server --reports` prints, so that an operator can mend the question bank: a header line, then one
// line per reported question, most reported first, its fields apart by tabs: the number of reports, the question's
// id, its topic and its text as the bank holds them. A reported id the bank does not hold (the bank changed, or a
// client sent something else) is shown as the client sent it, quoted, its control characters replaced by "?", so
// that nothing a player typed reaches the operator's terminal as a command.
#pragma once

#include <iosfwd>
#include <vector>

#include "server/player/reported_questions.hpp"
#include "server/questions/question_bank.hpp"

namespace tarkamon::server::cli {

void WriteReportList(std::ostream& out, const std::vector<player::ReportedQuestion>& reports,
                     const questions::QuestionBank& bank);

}  // namespace tarkamon::server::cli
