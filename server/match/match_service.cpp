// The service's front: connections and messages routed to matchmaking or to the player's match, and the clock.
#include "server/match/match_service.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::match {
namespace {

namespace protocol = Tarkamon::protocol;

// Sorts incoming messages by type and drives everything that depends on time. Handle passes
// searches to matchmaking and game actions to the sender's match, and Tick turns long waits into
// bot matches, drops old end messages and ticks the matches. Both finish by clearing retired,
// where Forget parks matches, so a match that ends within its own call is freed only after that
// call has returned.
bool IsGameAction(std::string_view type) {
  return type == protocol::kOpenQuestion || type == protocol::kAnswerQuestion || type == protocol::kSkipQuestion ||
         type == protocol::kShowHint || type == protocol::kRemoveOption || type == protocol::kSticker;
}

}  // namespace

// The context is built from the settings member, not from the parameter, so settings must be
// declared before context in the class.
MatchService::MatchService(MatchServiceParts p, MatchSettings s)
    : parts(p), settings(s), context{p.Out, p.Clock, p.Random, p.Bank, p.Items, settings} {
  if (parts.Maps.Empty()) throw std::invalid_argument("the match service needs maps");
  // The bank must be strictly larger than the largest map: with 30 tiles, 30 questions are refused
  // and 31 accepted.
  if (parts.Bank.Size() <= parts.Maps.LargestSize())
    throw std::invalid_argument("the question bank holds " + std::to_string(parts.Bank.Size()) +
                                " questions; the largest map needs more than " +
                                std::to_string(parts.Maps.LargestSize()));
}

MatchService::~MatchService() = default;

// --- Connections and messages --------------------------------------------------------------------------------

void MatchService::Connected(const std::string& userId) {
  if (auto* m = MatchOf(userId))
    engine::log::Info("[match] user {} is connected again; match {} runs on", userId, m->Id());
}

// Losing the connection ends a search, whether the player is still being loaded or already queued,
// but not a match.
void MatchService::Disconnected(const std::string& userId) {
  if (loading.erase(userId)) engine::log::Info("[matchmaking] user {} left while being read", userId);
  auto it = std::find_if(queue.begin(), queue.end(), [&](const Searcher& s) { return s.Player.UserId == userId; });
  if (it != queue.end()) {
    queue.erase(it);
    engine::log::Info("[matchmaking] user {} left the queue with the connection", userId);
  }
  if (auto* m = MatchOf(userId))
    engine::log::Info("[match] user {} lost the connection; match {} runs on", userId, m->Id());
}

// Gives null for a player without a match. The pointer is borrowed: once the match is forgotten,
// it lasts only until retired is cleared.
Match* MatchService::MatchOf(const std::string& userId) {
  auto it = matchOf.find(userId);
  if (it == matchOf.end()) return nullptr;
  auto m = matches.find(it->second);
  return m == matches.end() ? nullptr : m->second.get();
}

void MatchService::Handle(const std::string& userId, const Tarkamon::GameMessage& message) {
  const std::string& type = message.Type;
  bool own = message.ClientID == userId;
  if (type == protocol::kFindMatch || type == protocol::kCancelSearch || type == protocol::kReady ||
      type == protocol::kSyncState) {
    // These requests count only in the sender's own name. Game actions skip this test, as a client
    // may also play its bot's turn; Act gets both the sender's side and the ClientID.
    if (!own) {
      engine::log::Warning("[match] user {}: '{}' in a name that is not the sender's ignored", userId, type);
    } else if (type == protocol::kFindMatch) {
      FindMatch(userId);
    } else if (type == protocol::kCancelSearch) {
      CancelSearch(userId);
    } else if (auto* m = MatchOf(userId)) {
      int side = m->SideOf(userId);
      if (type == protocol::kReady)
        m->Ready(side);
      else
        m->SyncState(side);
    } else if (auto end = lastEnd.find(userId); type == protocol::kSyncState && end != lastEnd.end()) {
      engine::log::Info("[match] user {}: the end of the last match sent again", userId);
      // Reached only for a state request: the frames go out in the order RememberEnd stored them,
      // the reward, if there is one, before the end.
      for (const Frame& frame : end->second.Frames) parts.Out.Send(userId, frame);
    } else {
      engine::log::Info("[match] user {}: '{}' without a match ignored", userId, type);
    }
  } else if (IsGameAction(type)) {
    if (auto* m = MatchOf(userId))
      m->Act(m->SideOf(userId), type, message.ClientID, message.Data);
    else
      engine::log::Warning("[match] user {}: '{}' without a match ignored", userId, type);
  } else {
    engine::log::Warning("[match] user {}: unknown message type ({}) ignored", userId, MaskedForLog(type));
  }
  retired.clear();
}

void MatchService::Tick() {
  double now = parts.Clock.Now();
  // Due searchers leave the queue before the first is paired, so nothing PairWithBot does to the
  // queue can upset this scan.
  std::vector<Searcher> due;
  for (auto it = queue.begin(); it != queue.end();) {
    if (now - it->Since >= settings.BotWaitSeconds) {
      due.push_back(std::move(*it));
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : due) PairWithBot(std::move(s));
  for (auto it = lastEnd.begin(); it != lastEnd.end();)
    it = now - it->second.Since > kEndKeptSeconds ? lastEnd.erase(it) : std::next(it);

  // A match's tick can end it and so erase it from matches. Walking a copy of the ids, and looking
  // each one up again, keeps the loop valid when that happens.
  std::vector<std::uint64_t> ids;
  ids.reserve(matches.size());
  for (const auto& [id, m] : matches) ids.push_back(id);
  for (auto id : ids) {
    auto it = matches.find(id);
    if (it != matches.end()) it->second->Tick();
  }
  retired.clear();
}
}  // namespace tarkamon::server::match
