/*
 * Rebuilds the course of a match by replaying its recorded texts over a running GameState. Walker
 * parses each text, applies the inbound ones to its state and then calls back, so a callback sees
 * the state as the message left it. ReviewOf uses the callback to take each question from opened,
 * through its verdict, to its points. SummaryOf needs no callback work and reads only the last
 * state and the end message.
 */
#include "game/record/match_review.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/json/record_io.hpp"
#include "engine/json/text.hpp"
#include "protocol/wire/action_requests.hpp"
#include "protocol/wire/game_state.hpp"
#include "protocol/wire/match_results.hpp"
#include "protocol/wire/protocol.hpp"

namespace Tarkamon::record {
namespace {

using Json = nlohmann::ordered_json;

// The type and data of a message text; nullopt for a text the dispatcher would have dropped.
struct Message {
  std::string type;
  Json data;
  std::string clientId;
};

// Parse and conversion errors become nullopt, so one unreadable text is skipped and the walk goes
// on.
std::optional<Message> Read(const std::string& text) {
  try {
    Json json = engine::json::ParseJson(text);
    if (!json.is_object()) return std::nullopt;
    auto type = json.find(protocol::kType);
    if (type == json.end() || !type->is_string()) return std::nullopt;
    // Missing data becomes null, which keeps the message but makes DataAs refuse it.
    Message m{type->get<std::string>(), json.value(protocol::kData, Json()), {}};
    if (auto id = json.find(protocol::kClientId); id != json.end() && id->is_string())
      m.clientId = id->get<std::string>();
    return m;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Gives nullopt for null data or data that does not fit T; callers then keep what they already
// had.
template <class T>
std::optional<T> DataAs(const Message& m) {
  if (m.data.is_null()) return std::nullopt;
  try {
    return engine::json::FromJson<T>(m.data);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// No score table, or no entry for the user, counts as 0, so a score taken before the first points
// is still a number.
std::int32_t ScoreOf(const GameState& state, const std::string& user) {
  if (!state.Scores) return 0;
  auto it = state.Scores->find(user);
  return it == state.Scores->end() ? 0 : it->second;
}

// Walks the messages as the dispatcher saw them, with the state each one left behind.
struct Walker {
  // Held by reference: the recording must outlive the Walker.
  const Recording& recording;
  // Empty until a full state has been read; a later one that cannot be read leaves the earlier one
  // standing.
  std::optional<GameState> state;
  std::optional<GameEndModel> end;

  template <class OnMessage>
  void Run(OnMessage&& onMessage) {
    for (const RecordedMessage& recorded : recording.Messages) {
      auto message = Read(recorded.Text);
      if (!message) continue;
      if (recorded.Dir == Direction::In) {
        if (message->type == protocol::kGameState || message->type == protocol::kGameStarted) {
          if (auto s = DataAs<GameState>(*message)) state = std::move(*s);
        } else if (message->type == protocol::kTurnChanged && state && message->data.is_object()) {
          // Only the turn is patched into the state held, so that a tile opened before the next
          // full state is credited to the right player.
          if (auto it = message->data.find(protocol::state::kCurrentTurn); it != message->data.end() && it->is_string())
            state->CurrentTurn = it->get<std::string>();
        } else if (message->type == protocol::kGameEnded) {
          if (auto e = DataAs<GameEndModel>(*message)) end = std::move(*e);
        }
      }
      // Called after the state is updated. Outbound messages arrive here too, but never change the
      // state.
      onMessage(recorded.Dir, *message);
    }
  }
};

}  // namespace

std::vector<ReviewedQuestion> ReviewOf(const Recording& recording) {
  std::vector<ReviewedQuestion> out;
  const std::string& me = recording.Header.UserId;
  // Indices, not pointers, because push_back may move the elements of out.
  std::optional<std::size_t> open;     // the question waiting for its verdict
  std::optional<std::size_t> scoring;  // the question whose points the next state tells
  std::map<std::size_t, std::int32_t> scoreBefore;
  Walker walker{recording};
  walker.Run([&](Direction dir, const Message& m) {
    if (dir == Direction::Out) {
      if (m.type != protocol::kAnswerQuestion || !open) return;
      auto request = DataAs<AnswerQuestionRequest>(m);
      // The tile must match the open question; a later answer for the same tile replaces the
      // earlier one.
      if (request && request->ID == out[*open].TileId) out[*open].Answer = request->SelectedOption;
      return;
    }
    if (m.type == protocol::kOpenedTile) {
      // Without a state there is no telling whose turn it was, so the tile is passed over.
      if (!m.data.is_number_integer() || !walker.state) return;
      ReviewedQuestion q;
      q.TileId = m.data.get<std::int32_t>();
      q.OpenedBy = walker.state->CurrentTurn;
      q.ByMe = q.OpenedBy == me;
      // If the state has no such tile, or the tile has no question, the entry stays with empty
      // text and options.
      for (const Tile& tile : walker.state->Tiles)
        if (tile.Id == q.TileId && tile.Question) {
          q.Text = tile.Question->Text;
          q.Topic = tile.Question->Topic;
          q.Options = tile.Question->Options;
        }
      out.push_back(std::move(q));
      // A question still open at this point stays in the list with Answered false.
      open = out.size() - 1;
      // The opener is read from out because q has just been moved from.
      scoreBefore[*open] = ScoreOf(*walker.state, out[*open].OpenedBy);
    } else if (m.type == protocol::kHint && open) {
      if (m.data.is_string()) out[*open].Hint = m.data.get<std::string>();
    } else if (m.type == protocol::kRemovedOptionsResult && open) {
      if (auto removed = DataAs<RemovedOptionResponse>(m)) out[*open].RemovedOptions = removed->RemovedIndexes;
    } else if (m.type == protocol::kAnswerResult && open) {
      if (auto verdict = DataAs<AnswerResult>(m)) {
        ReviewedQuestion& q = out[*open];
        q.Answered = true;
        q.Correct = verdict->Correct;
        q.CorrectAnswer = verdict->CorrectAnswer;
        // A right verdict names the choice even when the choice itself never came this way.
        if (!q.Answer && verdict->Correct) q.Answer = verdict->CorrectAnswer;
        // From here on, hints and removed options no longer reach this question; it waits only for
        // a score. A second verdict before any state takes its place, and its Points stay unset.
        scoring = open;
        open.reset();
      }
    } else if ((m.type == protocol::kGameState || m.type == protocol::kGameStarted) && scoring && walker.state) {
      ReviewedQuestion& q = out[*scoring];
      // An opener with 300 at the opening and 500 in this state gets 200 points. States that came
      // before the verdict do not get here, since scoring is still empty.
      q.Points = ScoreOf(*walker.state, q.OpenedBy) - scoreBefore[*scoring];
      scoring.reset();
    }
  });
  return out;
}

MatchSummary SummaryOf(const Recording& recording) {
  MatchSummary summary;
  summary.StartedAt = recording.Header.StartedAt;
  summary.Opponent = recording.Header.Opponent.DisplayName;
  const std::string& me = recording.Header.UserId;
  Walker walker{recording};
  // Run only for what it leaves in walker.state and walker.end.
  walker.Run([](Direction, const Message&) {});
  if (walker.state) {
    for (const Tile& tile : walker.state->Tiles) {
      // A tile nobody owns counts for neither side.
      if (tile.PlayerId.empty()) continue;
      if (tile.PlayerId == me)
        ++summary.MyTiles;
      else
        ++summary.OpponentTiles;
    }
    summary.MyScore = ScoreOf(*walker.state, me);
    if (walker.state->Scores)
      for (const auto& [user, score] : *walker.state->Scores)
        if (user != me) summary.OpponentScore = score;
  }
  if (walker.end) {
    const auto& winners = walker.end->Winners;
    // The count is tested first: two winners including me are a draw, which the search below would
    // call a win.
    if (winners.size() > 1)
      summary.Result = "draw";
    else if (std::find(winners.begin(), winners.end(), me) != winners.end())
      summary.Result = "win";
    else
      summary.Result = "lose";
  }
  return summary;
}

}  // namespace Tarkamon::record
