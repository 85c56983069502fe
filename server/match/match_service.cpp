#include "server/match/match_service.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/messages.hpp"
#include "server/match/text_for_log.hpp"

namespace tarkamon::server::match {
namespace {

namespace protocol = Tarkamon::protocol;

// Display names of the server's bots.
const std::array<const char*, 12> kBotNames{"آرش",    "سارا",  "کوروش", "نگار",  "بهرام", "مهسا",
                                            "داریوش", "شیرین", "رستم",  "پریسا", "کاوه",  "ترانه"};

bool IsGameAction(std::string_view type) {
  return type == protocol::kOpenQuestion || type == protocol::kAnswerQuestion || type == protocol::kSkipQuestion ||
         type == protocol::kShowHint || type == protocol::kRemoveOption || type == protocol::kSticker;
}

}  // namespace

MatchService::MatchService(MatchServiceParts p, MatchSettings s)
    : parts(p), settings(s), context{p.Out, p.Clock, p.Random, p.Bank, p.Items, settings} {
  if (parts.Maps.Empty()) throw std::invalid_argument("the match service needs maps");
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

  std::vector<std::uint64_t> ids;
  ids.reserve(matches.size());
  for (const auto& [id, m] : matches) ids.push_back(id);
  for (auto id : ids) {
    auto it = matches.find(id);
    if (it != matches.end()) it->second->Tick();
  }
  retired.clear();
}

// --- Matchmaking ---------------------------------------------------------------------------------------------

void MatchService::Status(const std::string& userId, std::string_view text) {
  parts.Out.Send(userId, messages::Text(protocol::kStatus, text));
}

bool MatchService::Searching(const std::string& userId) const {
  return loading.count(userId) || pairing.count(userId) ||
         std::any_of(queue.begin(), queue.end(), [&](const Searcher& s) { return s.Player.UserId == userId; });
}

void MatchService::FindMatch(const std::string& userId) {
  if (!MatchOf(userId)) lastEnd.erase(userId);
  if (auto* m = MatchOf(userId)) {
    if (m->State() == Phase::Ended) return Status(userId, "Your last match is ending");
    Tarkamon::MatchedPlayer opponent = m->Player(1 - m->SideOf(userId)).Card;
    opponent.IsReconnect = true;
    parts.Out.Send(userId, messages::Matched(opponent));
    return;
  }
  if (Searching(userId)) return Status(userId, "Already searching");
  loading.insert(userId);
  auto entrant = std::make_shared<Entrant>();
  parts.Blocking.Run([this, userId, entrant] { *entrant = parts.Store.LoadEntrant(userId); },
                     [this, userId, entrant](std::exception_ptr error) {
                       if (!loading.erase(userId)) return;  // withdrawn meanwhile
                       if (error) {
                         try {
                           std::rethrow_exception(error);
                         } catch (const std::exception& e) {
                           engine::log::Warning("[matchmaking] user {} cannot search: {}", userId, e.what());
                         }
                         return Status(userId, "Matchmaking failed");
                       }
                       if (entrant->Gold < settings.EntryGold) {
                         engine::log::Info("[matchmaking] user {} has {} gold, {} needed", userId, entrant->Gold,
                                           settings.EntryGold);
                         return Status(userId, "Not enough gold to enter a match");
                       }
                       queue.push_back(Searcher{std::move(*entrant), parts.Clock.Now()});
                       engine::log::Info("[matchmaking] user {} is searching ({} waiting)", userId, queue.size());
                       Status(userId, "Searching for an opponent");
                       TryPair();
                     });
}

void MatchService::CancelSearch(const std::string& userId) {
  bool withdrawn = loading.erase(userId) > 0;
  auto it = std::find_if(queue.begin(), queue.end(), [&](const Searcher& s) { return s.Player.UserId == userId; });
  if (it != queue.end()) {
    queue.erase(it);
    withdrawn = true;
  }
  if (withdrawn) {
    engine::log::Info("[matchmaking] user {} cancelled the search", userId);
    Status(userId, "Search cancelled");
  } else if (pairing.count(userId)) {
    engine::log::Info("[matchmaking] user {} cancelled too late: the match is being made", userId);
  } else {
    engine::log::Info("[matchmaking] user {}: 'cancel_search' without a search ignored", userId);
  }
}

void MatchService::TryPair() {
  while (queue.size() >= 2) {
    Searcher a = std::move(queue.front());
    queue.pop_front();
    Searcher b = std::move(queue.front());
    queue.pop_front();
    Pair(std::move(a), std::move(b));
  }
}

void MatchService::Pair(Searcher a, Searcher b) {
  pairing.insert(a.Player.UserId);
  pairing.insert(b.Player.UserId);
  auto charge = std::make_shared<MatchStore::Charge>();
  std::vector<std::string> ids{a.Player.UserId, b.Player.UserId};
  parts.Blocking.Run([this, ids, charge] { *charge = parts.Store.ChargeEntry(ids, settings.EntryGold); },
                     [this, a, b, charge](std::exception_ptr error) mutable {
                       const auto* shortOf = &charge->Short;
                       pairing.erase(a.Player.UserId);
                       pairing.erase(b.Player.UserId);
                       if (error) {
                         engine::log::Error("[matchmaking] the entry fee of {} and {} could not be charged",
                                            a.Player.UserId, b.Player.UserId);
                         Status(a.Player.UserId, "Matchmaking failed");
                         Status(b.Player.UserId, "Matchmaking failed");
                         return;
                       }
                       if (shortOf->empty()) return CreateMatch(charge->MatchId, std::move(a), std::move(b));
                       // Nobody was charged; whoever could pay waits on at the head of the queue.
                       for (Searcher* s : {&b, &a}) {
                         bool isShort = std::find(shortOf->begin(), shortOf->end(), s->Player.UserId) != shortOf->end();
                         if (isShort) {
                           engine::log::Info("[matchmaking] user {} could not pay the entry", s->Player.UserId);
                           Status(s->Player.UserId, "Not enough gold to enter a match");
                         } else {
                           queue.push_front(std::move(*s));
                         }
                       }
                       TryPair();
                     });
}

void MatchService::PairWithBot(Searcher s) {
  pairing.insert(s.Player.UserId);
  auto charge = std::make_shared<MatchStore::Charge>();
  std::vector<std::string> ids{s.Player.UserId};
  parts.Blocking.Run([this, ids, charge] { *charge = parts.Store.ChargeEntry(ids, settings.EntryGold); },
                     [this, s, charge](std::exception_ptr error) mutable {
                       pairing.erase(s.Player.UserId);
                       if (error || !charge->Short.empty()) {
                         engine::log::Info("[matchmaking] user {} could not pay the entry", s.Player.UserId);
                         return Status(s.Player.UserId,
                                       error ? "Matchmaking failed" : "Not enough gold to enter a match");
                       }
                       CreateMatch(charge->MatchId, std::move(s), std::nullopt);
                     });
}

std::string MatchService::RandomItem(std::string_view category) {
  std::vector<const CatalogueItem*> pool;
  for (const auto& item : parts.Items.Items())
    if (item.Category == category) pool.push_back(&item);
  if (pool.empty()) return "";
  return pool[parts.Random.Uniform(static_cast<std::uint32_t>(pool.size()))]->PublicID;
}

Side MatchService::MakeBot(const Entrant& against) {
  Side bot;
  bot.UserId = "bot_" + std::to_string(nextBot++);
  bot.IsBot = true;
  bot.Card.DisplayName = kBotNames[parts.Random.Uniform(static_cast<std::uint32_t>(kBotNames.size()))];
  bot.Card.Score = std::max(0, against.Score + static_cast<std::int32_t>(parts.Random.Uniform(101)) - 50);
  bot.Card.UserID = bot.UserId;
  bot.Card.IsBot = true;
  for (const char* category : {"flag", "flag_base", "castle"}) bot.Card.Appearance[category] = RandomItem(category);
  return bot;
}

Side MatchService::HumanSide(const Entrant& e) const {
  Side side;
  side.UserId = e.UserId;
  side.Card = e.Card;
  side.Card.IsBot = false;
  side.Card.IsReconnect = false;
  side.Stickers = e.Stickers;
  return side;
}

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
    if (!map) map = parts.Maps.Find(parts.Maps.Ids().front());
  }
  Side first = HumanSide(a.Player);
  Side second = b ? HumanSide(b->Player) : MakeBot(a.Player);
  if (parts.Random.Uniform(2) == 1) std::swap(first, second);
  int opener = static_cast<int>(parts.Random.Uniform(2));
  auto m = std::make_unique<Match>(context, id, *map, std::move(first), std::move(second), opener);
  Adopt(std::move(m), true);
  auto& made = *matches.at(id);
  engine::log::Info("[matchmaking] match {} on {}: {} against {}{}", id, map->Id(), made.Player(0).UserId,
                    made.Player(1).UserId, made.BotSide() >= 0 ? " (bot)" : "");
  Checkpoint(made);
}

void MatchService::Adopt(std::unique_ptr<Match> m, bool announce) {
  std::uint64_t id = m->Id();
  m->OnEnded = [this](Match& ended) { Finished(ended); };
  m->OnCheckpoint = [this](Match& at) { Checkpoint(at); };
  m->OnAbandoned = [this](Match& left) { Abandoned(left); };
  for (int s = 0; s < 2; ++s) {
    const Side& me = m->Player(s);
    if (me.IsBot) continue;
    matchOf[me.UserId] = id;
    Tarkamon::MatchedPlayer opponent = m->Player(1 - s).Card;
    {
      std::lock_guard lock(activeMutex);
      Tarkamon::MatchedPlayer rejoin = opponent;
      rejoin.IsReconnect = true;
      active[me.UserId] = std::move(rejoin);
    }
    if (announce) parts.Out.Send(me.UserId, messages::Matched(opponent));
  }
  matches.emplace(id, std::move(m));
}

void MatchService::Checkpoint(Match& m) {
  std::uint64_t id = m.Id();
  parts.Blocking.Run([this, id, state = m.Checkpoint()] { parts.Store.SaveState(id, state); },
                     [id](std::exception_ptr error) {
                       if (error) engine::log::Error("[match] {}: the checkpoint could not be stored", id);
                     });
}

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
    active.erase(m.Player(s).UserId);
  }
  Refund(id);
  Forget(id);
}

std::size_t MatchService::Restore(const std::vector<StoredMatch>& stored) {
  std::size_t resumed = 0;
  for (const auto& row : stored) {
    std::unique_ptr<Match> m;
    if (!row.State.empty()) {
      try {
        m = Match::Resume(context, row.Id, parts.Maps, row.State);
      } catch (const std::exception& e) {
        engine::log::Warning("[match] {} cannot be resumed ({}); its entry fees go back", row.Id, e.what());
      }
    }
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
    matches.erase(it);
    Refund(id);
  }
  if (!ids.empty())
    engine::log::Info("[match] {} matches cut short by the stop; {} entry fees refunded", ids.size(), refunds);
  return ids.size();
}

// --- The end -------------------------------------------------------------------------------------------------

void MatchService::Finished(Match& m) {
  const auto& result = *m.Result();
  bool draw = result.Winners.size() > 1;
  std::vector<PlayerResult> players;
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    std::lock_guard lock(activeMutex);
    active.erase(side.UserId);
  }
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    PlayerResult r;
    r.UserId = side.UserId;
    r.Coins = std::max(0, side.Coins);
    bool won = std::find(result.Winners.begin(), result.Winners.end(), side.UserId) != result.Winners.end();
    if (draw) {
      r.Result = Outcome::Draw;
      r.Xp = settings.DrawXp;
    } else if (won) {
      r.Result = Outcome::Win;
      r.CupsWon = settings.WinCups;
      r.Xp = settings.WinXp;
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
  auto stored = std::make_shared<std::vector<StoredResult>>();
  parts.Blocking.Run([this, id, players, stored] { *stored = parts.Store.RecordResult(id, players); },
                     [this, id, stored](std::exception_ptr error) {
                       auto it = matches.find(id);
                       if (it == matches.end()) return;
                       std::vector<std::pair<std::string, Tarkamon::EndGameReward>> rewards;
                       if (error) {
                         try {
                           std::rethrow_exception(error);
                         } catch (const std::exception& e) {
                           engine::log::Error("[match] {}: the results could not be stored: {}", id, e.what());
                         }
                       } else {
                         for (const auto& s : *stored)
                           rewards.emplace_back(s.UserId, Tarkamon::EndGameReward{s.ChestRarity, s.Cups, s.Xp});
                       }
                       it->second->SendEnd(rewards);
                       RememberEnd(*it->second, rewards);
                       Forget(id);
                     });
}

void MatchService::RememberEnd(const Match& m,
                               const std::vector<std::pair<std::string, Tarkamon::EndGameReward>>& rewards) {
  const auto& result = *m.Result();
  const Frame ended = messages::Ended(result);
  for (int s = 0; s < 2; ++s) {
    const Side& side = m.Player(s);
    if (side.IsBot) continue;
    EndMessages& end = lastEnd[side.UserId];
    end = {{}, parts.Clock.Now()};
    for (const auto& [user, reward] : rewards) {
      if (user != side.UserId) continue;
      bool won = std::find(result.Winners.begin(), result.Winners.end(), user) != result.Winners.end();
      end.Frames.push_back(messages::Reward(won ? protocol::kWinnerReward : protocol::kLoserReward, reward));
    }
    end.Frames.push_back(ended);
  }
}

void MatchService::Forget(std::uint64_t id) {
  auto it = matches.find(id);
  if (it == matches.end()) return;
  for (int s = 0; s < 2; ++s) {
    auto found = matchOf.find(it->second->Player(s).UserId);
    if (found != matchOf.end() && found->second == id) matchOf.erase(found);
  }
  // The match may be deep in its own call stack (an answer that ended it): free it once that has unwound.
  retired.push_back(std::move(it->second));
  matches.erase(it);
}

Tarkamon::IsActiveGameResponse MatchService::ActiveGame(const std::string& userId) const {
  std::lock_guard lock(activeMutex);
  auto it = active.find(userId);
  if (it == active.end()) return {};
  return Tarkamon::IsActiveGameResponse{true, it->second};
}

}  // namespace tarkamon::server::match
