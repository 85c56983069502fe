/*
 * Guards the lists of wire names in three ways: no name repeats within a list, the records declare
 * the same names in the same order, and the names equal strings written out by hand. The small
 * templates bring name lists and record fields into one form, a vector of strings, so that a
 * failed comparison prints readable names. The last test covers the helpers that join such names
 * into pieces of JSON.
 */
#include "protocol/wire/protocol.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "protocol/wire/game_message.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/wire_text.hpp"

namespace Tarkamon {
namespace {

// Returns a name once for each repeat after its first appearance, so a name listed three times
// comes back twice. The set holds views into the list, whose texts must outlive the call.
template <class List>
std::vector<std::string> Duplicates(const List& names) {
  std::set<std::string_view> seen;
  std::vector<std::string> twice;
  for (std::string_view name : names)
    if (!seen.insert(name).second) twice.emplace_back(name);
  return twice;
}

// The JSON names a record declares, in its order.
template <class Record>
std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  // JsonFields gives a tuple; apply unpacks it and the comma fold appends the names strictly from
  // left to right, which keeps the declared order.
  std::apply([&](const auto&... field) { (names.emplace_back(field.name), ...); }, Record::JsonFields());
  return names;
}

template <class List>
std::vector<std::string> AsStrings(const List& names) {
  return std::vector<std::string>(std::begin(names), std::end(names));
}

TEST(Protocol, NoNameStandsTwiceInItsList) {
  // Both directions go into one list, so a name used by the server and the client alike is
  // reported as well.
  std::vector<std::string_view> allTypes(std::begin(protocol::kServerMessageTypes),
                                         std::end(protocol::kServerMessageTypes));
  allTypes.insert(allTypes.end(), std::begin(protocol::kClientMessageTypes), std::end(protocol::kClientMessageTypes));
  EXPECT_EQ(Duplicates(allTypes), std::vector<std::string>{}) << "a type names two messages";
  EXPECT_EQ(Duplicates(protocol::kEnvelopeFields), std::vector<std::string>{});
  EXPECT_EQ(Duplicates(protocol::state::kFields), std::vector<std::string>{});
  EXPECT_EQ(Duplicates(protocol::tile::kFields), std::vector<std::string>{});
  EXPECT_EQ(Duplicates(protocol::question::kFields), std::vector<std::string>{});
}

TEST(Protocol, TheRecordsDeclareExactlyTheListedMembersInTheListedOrder) {
  // Vectors compare element by element, so a member that is missing, added or moved on either side
  // fails.
  EXPECT_EQ(RecordNames<GameState>(), AsStrings(protocol::state::kFields));
  EXPECT_EQ(RecordNames<Tile>(), AsStrings(protocol::tile::kFields));
  EXPECT_EQ(RecordNames<Question>(), AsStrings(protocol::question::kFields));
  EXPECT_EQ(RecordNames<GameMessage>(), AsStrings(protocol::kEnvelopeFields));
}

// The names as peers and stored texts know them, spelled out independently of the header.
TEST(Protocol, TheWireNamesKeepTheirBytes) {
  // If a constant is renamed, the record and the list can change together and still agree with
  // each other. These literals stay put, so the change shows up here.
  const std::vector<std::string> server = {
      "game_state",          "game_started",           "turn_changed",  "opened_tile",
      "answer_result",       "removed_options_result", "hint",          "earn_gold",
      "winner_reward",       "loser_reward",           "game_ended",    "sticker_sent",
      "not_enough_coin",     "invalid_option_remove",  "not_your_turn", "no_actions_left",
      "action_rate_limited", "matched_player",         "status",        "pong"};
  const std::vector<std::string> client = {"ping",       "find_match",    "cancel_search",   "ready",
                                           "sync_state", "open_question", "answer_question", "skip_question",
                                           "show_hint",  "remove_option", "sticker"};
  EXPECT_EQ(AsStrings(protocol::kServerMessageTypes), server);
  EXPECT_EQ(AsStrings(protocol::kClientMessageTypes), client);
  EXPECT_EQ(AsStrings(protocol::kEnvelopeFields), (std::vector<std::string>{"type", "data", "client_id"}));
  EXPECT_EQ(AsStrings(protocol::state::kFields),
            (std::vector<std::string>{"round_number", "max_turn_actions", "max_time_per_turn", "turn_actions_left",
                                      "current_turn", "remaining_round_time", "remaining_game_time",
                                      "last_opened_tile_id", "tiles", "scores", "map_id", "coins"}));
  EXPECT_EQ(AsStrings(protocol::tile::kFields), (std::vector<std::string>{"id", "question", "player_id", "gold"}));
  EXPECT_EQ(AsStrings(protocol::question::kFields),
            (std::vector<std::string>{"id", "text", "options", "topic", "difficulty_level"}));
}

TEST(WireText, PutsJsonKeysAndMembersTogetherFromTheNames) {
  // Being constexpr, these pieces must be put together at compile time; a helper that could not do
  // so would stop the build. The first argument of Key is the character placed before the quoted
  // name.
  static constexpr auto kKey = wire_text::Key(',', protocol::state::kRoundNumber);
  static constexpr auto kMember = wire_text::Member(protocol::kType, protocol::kGameState);
  // Pieces and plain literals can be chained: "]", then the key with its opening brace, then "["
  // give ]{"id":[ with no separator added between them.
  static constexpr auto kJoined = wire_text::Text("]") + wire_text::Key('{', protocol::tile::kId) + "[";
  EXPECT_EQ(kKey.View(), R"(,"round_number":)");
  EXPECT_EQ(kMember.View(), R"("type":"game_state")");
  EXPECT_EQ(kJoined.View(), R"(]{"id":[)");
  EXPECT_EQ(wire_text::Quoted(protocol::kPong).View(), R"("pong")");
}

}  // namespace
}  // namespace Tarkamon
