// What a player met in their recent matches: the questions they opened, each with the id of the last match they
// opened it in (match ids only grow, so a higher id is a more recent meeting). A new match deals both players
// questions neither of them met in this window, and when the bank runs short, those met longest ago first.
#pragma once

#include <cstdint>
#include <map>

namespace tarkamon::server::match {

using MetQuestions = std::map<std::int64_t, std::uint64_t>;  // bank question id -> match id

// How many of a player's matches the store remembers (matches in which they opened no question leave no row).
inline constexpr int kRememberedMatches = 20;

}  // namespace tarkamon::server::match
