/*
 * Judges a draw by Winners alone: no winners or one gives false, whatever Losers holds.
 */
#include "protocol/wire/match_results.hpp"

namespace Tarkamon {

bool IsDraw(const GameEndModel& model) { return model.Winners.size() > 1; }

}  // namespace Tarkamon
