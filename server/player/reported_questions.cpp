#include "server/player/reported_questions.hpp"

#include "protocol/records/report_records.hpp"

namespace tarkamon::server::player {

std::vector<ReportedQuestion> ReportedQuestions(storage::Database& db) {
  auto lock = db.Lock();
  auto q = db.Prepare(
      "SELECT data, COUNT(*) AS n FROM reports WHERE type = ?1 GROUP BY data "
      "ORDER BY n DESC, data GLOB '[0-9]*' DESC, CAST(data AS INTEGER), data");
  q.Bind(1, Tarkamon::ReportTypeName(Tarkamon::ReportType::Question));
  std::vector<ReportedQuestion> out;
  while (q.Step()) out.push_back(ReportedQuestion{q.Text(0), q.Int(1)});
  return out;
}

}  // namespace tarkamon::server::player
