// The registry of running matches: each one made, kept at its checkpoints, refunded when it cannot finish, and
// settled at its end.
#include <algorithm>

#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/match_service.hpp"
#include "server/match/messages.hpp"

namespace tarkamon::server::match {

namespace protocol = Tarkamon::protocol;

// Keeps the records of running matches in step: matches owns each match by id, matchOf leads from
// a human player to that id, and active, guarded by activeMutex, holds what ActiveGame answers.
// Adopt fills them for new and restored matches alike and hooks up the match's callbacks. Store
// work is handed to Blocking.Run as a job with a completion that receives the error, if there was
// one. Finished lets go of a match only after the store has answered, while Abandoned and CutShort
// refund the entry fees and drop it.
void MatchService::CreateMatch(std::uint64_t id, Searcher a, std::optional<Searcher> b) {
  if (matches.count(id)) {
    // Two matches under one id could not be told apart (completions, players, logs): the new one is not made.
    engine::log::Error("[matchmaking] match {} runs already; the new match of {}{} is not made, its entry fees go back",
                       id, a.Player.UserId, b ? " and " + b->Player.UserId : "");
    Refund(id);
    Status(a.Player.UserId, "Matchmaking failed");
    if (b) Status(b->Player.UserId, "Matchmaking failed");
    return;
  }
  auto ids = maps::MapSet::kMapIds;
  const maps::GameMap* map = nullptr;
  while (!map) {
    map = parts.Maps.Find(ids[parts.Random.Uniform(static_cast<std::uint32_t>(ids.size()))]);
    // If the drawn id has no map loaded, the first loaded one is used. The service's constructor
    // refuses an empty map set, so front() has an element.
    if (!map) map = parts.Maps.Find(parts.Maps.Ids().front());
  }
  Side first = HumanSide(a.Player);
  Side second = b ? HumanSide(b->Player) : MakeBot(a.Player);
  // One draw decides who sits on side 0 and another which side opens, so neither depends on the
  // order in which the players were passed in.
  if (parts.Random.Uniform(2) == 1) std::swap(first, second);
  int opener = static_cast<int>(parts.Random.Uniform(2));
  auto m = std::make_unique<Match>(context, id, *map, std::move(first), std::move(second), opener);
  Adopt(std::move(m), true);
  // Adopt has taken ownership and m is empty now, so the match is fetched from the map again.
  auto& made = *matches.at(id);
  engine::log::Info("[matchmaking] match {} on {}: {} against {}{}", id, map->Id(), made.Player(0).UserId,
                    made.Player(1).UserId, made.BotSide() >= 0 ? " (bot)" : "");
  // Restore can resume only a match with a stored state, so one is saved at once instead of at the
  // first turn boundary.
  Checkpoint(made);
}

// Takes ownership of the match. With announce false, as for a restored match, the players are
// registered but get no message.
void MatchService::Adopt(std::unique_ptr<Match> m, bool announce) {
  std::uint64_t id = m->Id();
  m->OnEnded = [this](Match& ended) { Finished(ended); };
  m->OnCheckpoint = [this](Match& at) { Checkpoint(at); };
  m->OnAbandoned = [this](Match& left) { Abandoned(left); };
  for (int s = 0; s < 2; ++s) {
    const Side& me = m->Player(s);
    // Bots get no entry in matchOf or active; both are keyed by human players.
    if (me.IsBot) continue;
    matchOf[me.UserId] = id;
    Tarkamon::MatchedPlayer opponent = m->Player(1 - s).Card;
    {
      // The inner block releases the lock before the message is sent.
      std::lock_guard lock(activeMutex);
      Tarkamon::MatchedPlayer rejoin = opponent;
      // Only the copy kept for ActiveGame is marked as a reconnect; the opponent sent in the
      // message below stays unmarked.
      rejoin.IsReconnect = true;
      active[me.UserId] = std::move(rejoin);
    }
    if (announce) parts.Out.Send(me.UserId, messages::Matched(opponent));
  }
  matches.emplace(id, std::move(m));
}

void MatchService::Checkpoint(Match& m) {
  std::uint64_t id = m.Id();
  // The text is built while the lambda is created, before the job runs, so the job needs only the
  // id and its own copy and the match may change or go meanwhile.
  parts.Blocking.Run([this, id, state = m.Checkpoint()] { parts.Store.SaveState(id, state); },
                     [id](std::exception_ptr error) {
                       if (error) engine::log::Error("[match] {}: the checkpoint could not be stored", id);
                     });
}

// Does not wait for the outcome: a failed refund is logged and not tried again here.
void MatchService::Refund(std::uint64_t id) {
  parts.Blocking.Run([this, id] { parts.Store.RefundMatch(id); },
                     [id](std::exception_ptr error) {
                       if (error) engine::log::Error("[match] {}: the entry fees could not be refunded", id);
                     });
}

void MatchService::Abandoned(Match& m) {
  std::uint64_t id = m.Id();
  for (int s = 0; s < 2; ++s) {
    std::lock_guard lock(activeMutex);
    // This also runs for a bot's side, where there is no entry and erase does nothing.
    active.erase(m.Player(s).UserId);
  }
  Refund(id);
  Forget(id);
}

// Each stored match is either resumed or has its entry fees refunded; the return value counts the
// resumed ones.
std::size_t MatchService::Restore(const std::vector<StoredMatch>& stored) {
  std::size_t resumed = 0;
  for (const auto& row : stored) {
    // Tested before Resume, because this state is the marker that Finished stores when results
    // could not be written, not a match to rebuild.
    if (row.State == MatchStore::kEndedUnwritten) {
      engine::log::Warning("[match] {} had ended, but its result was never stored; its entry fees go back", row.Id);
      Refund(row.Id);
      continue;
    }
    std::unique_ptr<Match> m;
    // An empty state leaves m null, which leads to the refund below, just as a failed Resume does.
    if (!row.State.empty()) {
      try {
        m = Match::Resume(context, row.Id, parts.Maps, row.State);
      } catch (const std::exception& e) {
        engine::log::Warning("[match] {} cannot be resumed ({}); its entry fees go back", row.Id, e.what());
      }
    }
    // matchOf has room for one match per player, so the earlier row wins: if rows 7 and 9 name the
    // same user and 7 was resumed, 9 is refunded.
    bool busy = false;
    if (m)
      for (int s = 0; s < 2; ++s) busy = busy || (!m->Player(s).IsBot && matchOf.count(m->Player(s).UserId));
    if (!m || busy) {
      Refund(row.Id);
      continue;
    }
    engine::log::Info("[match] {} was left unfinished; it waits for its players to come back", row.Id);
    Adopt(std::move(m), false);
    ++resumed;
  }
  return resumed;
}

std::size_t MatchService::CutShort() {
  // The ids are collected first because the second loop erases from matches.
  std::vector<std::uint64_t> ids;
  std::size_t refunds = 0;
  for (const auto& [id, m] : matches) {
    // An ended match is being written; its players paid for a match they got.
    if (m->State() == Phase::Ended) continue;
    ids.push_back(id);
    for (int s = 0; s < 2; ++s)
      if (!m->Player(s).IsBot) ++refunds;
  }
  for (auto id : ids) {
    auto it = matches.find(id);
    for (int s = 0; s < 2; ++s) {
      const auto& user = it->second->Player(s).UserId;
      matchOf.erase(user);
      std::lock_guard lock(activeMutex);
      active.erase(user);
    }
    // This destroys the match on the spot instead of parking it in retired as Forget does, so
    // CutShort must not be called from inside a match's own callbacks.
    matches.erase(it);
    Refund(id);
  }
  if (!ids.empty())
    engine::log::Info("[match] {} matches cut short by the stop; {} entry fees refunded", ids.size(), refunds);
  return ids.size();
}

// --- The end -------------------------------------------------------------------------------------------------

void MatchService::Finished(Match& m) {
  // The match must have its result set before it reports its end, since this is read without a
  // check.
  const auto& result = *m.Result();
  // A draw lists both players as winners, so it has to be tested before won, which would be true
  // for each of them.
  bool draw = result.Winners.size() > 1;
  std::vector<PlayerResult> players;
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    std::lock_guard lock(activeMutex);
    // From here ActiveGame no longer reports the match, while matchOf keeps leading to it until
    // the store has answered and Forget runs.
    active.erase(side.UserId);
  }
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    PlayerResult r;
    r.UserId = side.UserId;
    r.Coins = std::max(0, side.Coins);
    r.Met = m.Opened(s);
    bool won = std::find(result.Winners.begin(), result.Winners.end(), side.UserId) != result.Winners.end();
    if (draw) {
      r.Result = Outcome::Draw;
      r.Xp = settings.DrawXp;
    } else if (won) {
      r.Result = Outcome::Win;
      r.CupsWon = settings.WinCups;
      r.Xp = settings.WinXp;
      // Weighted draw: the roll walks down the weights until it falls inside one. With weights 70,
      // 25 and 5, a roll of 80 passes the first, leaving 10, which is below 25, so the chest is
      // "good"; a roll of 97 leaves 27, then 2, and gives "rare".
      std::int32_t total = settings.ChestWeights[0] + settings.ChestWeights[1] + settings.ChestWeights[2];
      std::int32_t roll =
          total > 0 ? static_cast<std::int32_t>(parts.Random.Uniform(static_cast<std::uint32_t>(total))) : 0;
      int rarity = 0;
      while (rarity < 2 && roll >= settings.ChestWeights[rarity]) roll -= settings.ChestWeights[rarity++];
      static constexpr const char* kRarities[] = {"base", "good", "rare"};
      r.Chest = ChestPlan{kRarities[rarity], settings.ChestGold[rarity], parts.Random.Uniform(1u << 30)};
    } else {
      r.Result = Outcome::Loss;
      r.CupsLost = settings.LossCups;
      r.Xp = settings.LossXp;
    }
    players.push_back(std::move(r));
  }
  std::uint64_t id = m.Id();
  // Shared by the job, which fills it, and the completion, which reads it; it lives until both are
  // done.
  auto stored = std::make_shared<std::vector<StoredResult>>();
  parts.Blocking.Run([this, id, players, stored] { *stored = parts.Store.RecordResult(id, players); },
                     [this, id, stored](std::exception_ptr error) {
                       // Looked up by id because the match may have gone while the store was
                       // working.
                       auto it = matches.find(id);
                       if (it == matches.end()) return;
                       std::vector<std::pair<std::string, Tarkamon::EndGameReward>> rewards;
                       if (error) {
                         // An exception_ptr gives no access to its message, so it is rethrown here
                         // to be read. The rewards stay empty on this path, and the players get
                         // the end without a reward.
                         try {
                           std::rethrow_exception(error);
                         } catch (const std::exception& e) {
                           engine::log::Error("[match] {}: the results could not be stored: {}", id, e.what());
                         }
                         // The match is over whatever the store holds: a restart must not resume it.
                         parts.Blocking.Run(
                             [this, id] { parts.Store.SaveState(id, MatchStore::kEndedUnwritten); },
                             [id](std::exception_ptr failed) {
                               if (failed)
                                 engine::log::Error(
                                     "[match] {}: not even its end could be stored; a restart resumes it", id);
                             });
                       } else {
                         // The rewards come from what the store returned, not from the plans
                         // above, so players are told what was recorded.
                         for (const auto& s : *stored)
                           rewards.emplace_back(s.UserId, Tarkamon::EndGameReward{s.ChestRarity, s.Cups, s.Xp});
                       }
                       // Forget must come last: it erases the entry that it points to, and both
                       // calls before it still use the match.
                       it->second->SendEnd(rewards);
                       RememberEnd(*it->second, rewards);
                       Forget(id);
                     });
}

// Keeps each human player's closing messages so that Handle can send them again on a state request
// after the match is gone.
void MatchService::RememberEnd(const Match& m,
                               const std::vector<std::pair<std::string, Tarkamon::EndGameReward>>& rewards) {
  const auto& result = *m.Result();
  const Frame ended = messages::Ended(result);
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    EndMessages& end = lastEnd[side.UserId];
    // Replaces the messages of an earlier match and restarts the time after which Tick drops them.
    end = {{}, parts.Clock.Now()};
    for (const auto& [user, reward] : rewards) {
      if (user != side.UserId) continue;
      // In a draw both players are among the winners, so both get the winner's kind of reward
      // message.
      bool won = std::find(result.Winners.begin(), result.Winners.end(), user) != result.Winners.end();
      end.Frames.push_back(messages::Reward(won ? protocol::kWinnerReward : protocol::kLoserReward, reward));
    }
    end.Frames.push_back(ended);
  }
}

// Does nothing for an id that is no longer held, so a repeated call is harmless.
void MatchService::Forget(std::uint64_t id) {
  auto it = matches.find(id);
  if (it == matches.end()) return;
  for (int s = 0; s < 2; ++s) {
    auto found = matchOf.find(it->second->Player(s).UserId);
    // Removed only while it still names this match; an entry that leads to another match stays.
    if (found != matchOf.end() && found->second == id) matchOf.erase(found);
  }
  // The match may be deep in its own call stack (an answer that ended it): free it once that has unwound.
  retired.push_back(std::move(it->second));
  matches.erase(it);
}

// Answers with a copy made under the lock, or with a default response when the player has no
// entry.
Tarkamon::IsActiveGameResponse MatchService::ActiveGame(const std::string& userId) const {
  std::lock_guard lock(activeMutex);
  auto it = active.find(userId);
  if (it == active.end()) return {};
  return Tarkamon::IsActiveGameResponse{true, it->second};
}
}  // namespace tarkamon::server::match
