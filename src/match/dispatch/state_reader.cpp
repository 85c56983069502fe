#include "match/dispatch/state_reader.hpp"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/json/text.hpp"

namespace Tarkamon {
namespace {

using Json = nlohmann::json;

// Where the reader is: one frame per open object or array it understands.
enum class Frame { Envelope, State, Tiles, Tile, Question, Options, IntMap, Skip };

// The member of the open object whose value comes next.
enum class Member {
  None,
  Unknown,
  // envelope
  Type,
  Data,
  // GameState
  RoundNumber,
  MaxTurnActions,
  MaxTimePerTurn,
  TurnActionsLeft,
  CurrentTurn,
  RemainingRoundTime,
  RemainingGameTime,
  LastOpenedTileID,
  Tiles,
  Scores,
  MapID,
  Coins,
  // Tile
  TileId,
  TileQuestion,
  PlayerId,
  Gold,
  // Question
  QuestionId,
  Text,
  Options,
  Topic,
  DifficultyLevel,
  // an entry of scores or coins
  MapEntry,
};

Member EnvelopeMember(const std::string& k) {
  if (k == "type") return Member::Type;
  if (k == "data") return Member::Data;
  return Member::Unknown;
}

Member StateMember(const std::string& k) {
  static const std::pair<const char*, Member> table[] = {
      {"round_number", Member::RoundNumber},
      {"max_turn_actions", Member::MaxTurnActions},
      {"max_time_per_turn", Member::MaxTimePerTurn},
      {"turn_actions_left", Member::TurnActionsLeft},
      {"current_turn", Member::CurrentTurn},
      {"remaining_round_time", Member::RemainingRoundTime},
      {"remaining_game_time", Member::RemainingGameTime},
      {"last_opened_tile_id", Member::LastOpenedTileID},
      {"tiles", Member::Tiles},
      {"scores", Member::Scores},
      {"map_id", Member::MapID},
      {"coins", Member::Coins},
  };
  for (const auto& [name, m] : table)
    if (k == name) return m;
  return Member::Unknown;
}

Member TileMember(const std::string& k) {
  if (k == "id") return Member::TileId;
  if (k == "question") return Member::TileQuestion;
  if (k == "player_id") return Member::PlayerId;
  if (k == "gold") return Member::Gold;
  return Member::Unknown;
}

Member QuestionMember(const std::string& k) {
  if (k == "id") return Member::QuestionId;
  if (k == "text") return Member::Text;
  if (k == "options") return Member::Options;
  if (k == "topic") return Member::Topic;
  if (k == "difficulty_level") return Member::DifficultyLevel;
  return Member::Unknown;
}

class Reader final : public nlohmann::json_sax<Json> {
 public:
  std::string type;
  GameState state;
  bool sawType = false, sawData = false;

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t v) override { return Integer(v); }
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return Integer(static_cast<std::int64_t>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return false; }

  bool string(string_t& v) override {
    if (Top() == Frame::Skip) return true;
    switch (Take()) {
      case Member::Unknown:
        return true;
      case Member::Type:
        if (sawType) return false;
        sawType = true;
        type = std::move(v);
        // Any other type is read the ordinary way; no need to go on.
        return type == "game_state" || type == "game_started";
      case Member::CurrentTurn:
        state.CurrentTurn = std::move(v);
        return true;
      case Member::MapID:
        state.MapID = std::move(v);
        return true;
      case Member::PlayerId:
        state.Tiles.back().PlayerId = std::move(v);
        return true;
      case Member::Text:
        state.Tiles.back().Question->Text = std::move(v);
        return true;
      case Member::Topic:
        state.Tiles.back().Question->Topic = std::move(v);
        return true;
      case Member::None:
        if (Top() == Frame::Options) {
          state.Tiles.back().Question->Options.push_back(std::move(v));
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  bool start_object(std::size_t) override {
    if (++depth > engine::json::kMaxDepth) return false;
    if (frames.empty()) return Push(Frame::Envelope);
    if (Top() == Frame::Skip) return Push(Frame::Skip);
    switch (Take()) {
      case Member::Unknown:
        return Push(Frame::Skip);
      case Member::Data:
        if (sawData) return false;
        sawData = true;
        return Push(Frame::State);
      case Member::Scores:
        return StartMap(state.Scores);
      case Member::Coins:
        return StartMap(state.Coins);
      case Member::TileQuestion:
        state.Tiles.back().Question.emplace();
        return Push(Frame::Question);
      case Member::None:
        if (Top() == Frame::Tiles) {
          state.Tiles.emplace_back();
          return Push(Frame::Tile);
        }
        return false;
      default:
        return false;
    }
  }

  bool key(string_t& k) override {
    switch (Top()) {
      case Frame::Skip:
        return true;
      case Frame::Envelope:
        pending.back() = EnvelopeMember(k);
        break;
      case Frame::State:
        pending.back() = StateMember(k);
        break;
      case Frame::Tile:
        pending.back() = TileMember(k);
        break;
      case Frame::Question:
        pending.back() = QuestionMember(k);
        break;
      case Frame::IntMap:
        mapKey = std::move(k);
        pending.back() = Member::MapEntry;
        break;
      default:
        return false;
    }
    return true;
  }

  bool end_object() override {
    --depth;
    Pop();
    return true;
  }

  bool start_array(std::size_t) override {
    if (++depth > engine::json::kMaxDepth) return false;
    if (frames.empty()) return false;
    if (Top() == Frame::Skip) return Push(Frame::Skip);
    switch (Take()) {
      case Member::Unknown:
        return Push(Frame::Skip);
      case Member::Tiles:
        state.Tiles.clear();
        return Push(Frame::Tiles);
      case Member::Options:
        state.Tiles.back().Question->Options.clear();
        return Push(Frame::Options);
      default:
        return false;
    }
  }

  bool end_array() override {
    --depth;
    Pop();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  Frame Top() const { return frames.empty() ? Frame::Skip : frames.back(); }
  // The member the next value belongs to (None for an array element), forgotten once taken.
  Member Take() {
    Member m = pending.back();
    pending.back() = Member::None;
    return m;
  }
  bool Push(Frame f) {
    frames.push_back(f);
    pending.push_back(Member::None);
    return true;
  }
  void Pop() {
    frames.pop_back();
    pending.pop_back();
  }

  bool StartMap(std::optional<std::map<std::string, std::int32_t>>& map) {
    map.emplace();
    intMap = &*map;
    return Push(Frame::IntMap);
  }

  // A scalar that is neither a string nor an integer: fine where it is skipped, a reason to give up elsewhere.
  bool Scalar() {
    if (Top() == Frame::Skip) return true;
    return Take() == Member::Unknown;
  }

  static bool Int32(std::int64_t v, std::int32_t& out) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }

  bool Integer(std::int64_t v) {
    if (Top() == Frame::Skip) return true;
    switch (Take()) {
      case Member::Unknown:
        return true;
      case Member::RoundNumber:
        return Int32(v, state.RoundNumber);
      case Member::MaxTurnActions:
        return Int32(v, state.MaxTurnActions);
      case Member::MaxTimePerTurn:
        return Int32(v, state.MaxTimePerTurn);
      case Member::TurnActionsLeft:
        return Int32(v, state.TurnActionsLeft);
      case Member::RemainingRoundTime:
        return Int32(v, state.RemainingRoundTime);
      case Member::RemainingGameTime:
        return Int32(v, state.RemainingGameTime);
      case Member::LastOpenedTileID:
        return Int32(v, state.LastOpenedTileID);
      case Member::TileId:
        return Int32(v, state.Tiles.back().Id);
      case Member::Gold:
        return Int32(v, state.Tiles.back().Gold);
      case Member::QuestionId:
        state.Tiles.back().Question->Id = v;
        return true;
      case Member::DifficultyLevel:
        return Int32(v, state.Tiles.back().Question->DifficultyLevel);
      case Member::MapEntry: {
        std::int32_t value = 0;
        if (!Int32(v, value)) return false;
        intMap->insert_or_assign(std::move(mapKey), value);
        return true;
      }
      default:
        return false;
    }
  }

  std::vector<Frame> frames;
  std::vector<Member> pending;
  std::map<std::string, std::int32_t>* intMap = nullptr;
  std::string mapKey;
  int depth = 0;
};

}  // namespace

std::optional<StateMessage> ReadStateMessage(std::string_view json) {
  Reader reader;
  if (!Json::sax_parse(json, &reader)) return std::nullopt;
  if (!reader.sawType || !reader.sawData) return std::nullopt;
  return StateMessage{std::move(reader.type), std::move(reader.state)};
}

}  // namespace Tarkamon
