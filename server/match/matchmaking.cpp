// Matchmaking: the search queue, pairing with the entry fee charged, and the server's bot for a player left alone.
#include <algorithm>
#include <array>

#include "engine/log/log.hpp"
#include "protocol/wire/protocol.hpp"
#include "server/match/match_service.hpp"
#include "server/match/messages.hpp"

namespace tarkamon::server::match {
namespace {

namespace protocol = Tarkamon::protocol;

// Display names of the server's bots.
const std::array<const char*, 12> kBotNames{"آرش",    "سارا",  "کوروش", "نگار",  "بهرام", "مهسا",
                                            "داریوش", "شیرین", "رستم",  "پریسا", "کاوه",  "ترانه"};

}  // namespace

void MatchService::Status(const std::string& userId, std::string_view text) {
  parts.Out.Send(userId, messages::Text(protocol::kStatus, text));
}

// A search moves from loading to queue to pairing, and all three have to be checked, or a second
// "find_match" could put the same player in twice.
bool MatchService::Searching(const std::string& userId) const {
  return loading.count(userId) || pairing.count(userId) ||
         std::any_of(queue.begin(), queue.end(), [&](const Searcher& s) { return s.Player.UserId == userId; });
}

void MatchService::FindMatch(const std::string& userId) {
  // End messages are dropped only when no match is held for the player, so a reconnecting player's
  // request leaves them alone.
  if (!MatchOf(userId)) lastEnd.erase(userId);
  if (auto* m = MatchOf(userId)) {
    if (m->State() == Phase::Ended) return Status(userId, "Your last match is ending");
    // Sides are numbered 0 and 1, so one minus the player's side is the opponent. The card is
    // copied, and the reconnect flag is set on the copy and not in the match.
    Tarkamon::MatchedPlayer opponent = m->Player(1 - m->SideOf(userId)).Card;
    opponent.IsReconnect = true;
    parts.Out.Send(userId, messages::Matched(opponent));
    return;
  }
  if (Searching(userId)) return Status(userId, "Already searching");
  loading.insert(userId);
  // Shared by both callbacks below: the first fills it off the strand, the second reads it
  // afterwards. Shared ownership keeps it alive until both are done.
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
                       // An early check on the balance just read. The one that counts is in
                       // ChargeEntry, since the gold may be spent while the player waits.
                       if (entrant->Gold < settings.EntryGold) {
                         engine::log::Info("[matchmaking] user {} has {} gold, {} needed", userId, entrant->Gold,
                                           settings.EntryGold);
                         return Status(userId, "Not enough gold to enter a match");
                       }
                       // The waiting time starts here and not at the request, so a slow load does
                       // not shorten the chance of meeting a human.
                       queue.push_back(Searcher{std::move(*entrant), parts.Clock.Now()});
                       engine::log::Info("[matchmaking] user {} is searching ({} waiting)", userId, queue.size());
                       Status(userId, "Searching for an opponent");
                       TryPair();
                     });
}

// Erasing the loading mark is enough to stop a search still being read, because the completion in
// FindMatch gives up when the mark is gone. A queued player is simply removed. Once the fee is
// being charged, the search can no longer be withdrawn and the player gets no status.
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

// Pairs in order of arrival, longest waiting first: five searchers give two pairs, and the fifth
// stays queued.
void MatchService::TryPair() {
  while (queue.size() >= 2) {
    Searcher a = std::move(queue.front());
    queue.pop_front();
    Searcher b = std::move(queue.front());
    queue.pop_front();
    Pair(std::move(a), std::move(b));
  }
}

// Both players have already left the queue, so the pairing marks are what still shows them as
// searching until the charge is settled.
void MatchService::Pair(Searcher a, Searcher b) {
  pairing.insert(a.Player.UserId);
  pairing.insert(b.Player.UserId);
  auto charge = std::make_shared<MatchStore::Charge>();
  std::vector<std::string> ids{a.Player.UserId, b.Player.UserId};
  parts.Blocking.Run([this, ids, charge] { *charge = parts.Store.ChargeEntry(ids, settings.EntryGold); },
                     [this, a, b, charge](std::exception_ptr error) mutable {
                       const auto* shortOf = &charge->Short;
                       // The marks go first, whatever the outcome, or a failed charge would leave
                       // both players unable to search again.
                       pairing.erase(a.Player.UserId);
                       pairing.erase(b.Player.UserId);
                       if (error) {
                         engine::log::Error("[matchmaking] the entry fee of {} and {} could not be charged",
                                            a.Player.UserId, b.Player.UserId);
                         // A failed charge ends the search for both; neither is put back in the
                         // queue.
                         Status(a.Player.UserId, "Matchmaking failed");
                         Status(b.Player.UserId, "Matchmaking failed");
                         return;
                       }
                       if (shortOf->empty()) return CreateMatch(charge->MatchId, std::move(a), std::move(b));
                       // Nobody was charged; whoever could pay waits on at the head of the queue.
                       for (Searcher* s : {&b, &a}) {
                         // At least one of the two is short here. The other returns with the
                         // original Since, so the wait for a bot is not started over.
                         bool isShort = std::find(shortOf->begin(), shortOf->end(), s->Player.UserId) != shortOf->end();
                         if (isShort) {
                           engine::log::Info("[matchmaking] user {} could not pay the entry", s->Player.UserId);
                           Status(s->Player.UserId, "Not enough gold to enter a match");
                         } else {
                           queue.push_front(std::move(*s));
                         }
                       }
                       // The player put back may now meet someone who joined while the charge was
                       // running.
                       TryPair();
                     });
}

// Only the human is charged and recorded; the bot pays nothing and does not appear among the
// match's players in the database.
void MatchService::PairWithBot(Searcher s) {
  pairing.insert(s.Player.UserId);
  auto charge = std::make_shared<MatchStore::Charge>();
  std::vector<std::string> ids{s.Player.UserId};
  parts.Blocking.Run([this, ids, charge] { *charge = parts.Store.ChargeEntry(ids, settings.EntryGold); },
                     [this, s, charge](std::exception_ptr error) mutable {
                       pairing.erase(s.Player.UserId);
                       // With no partner to consider, an error and a short balance both end the
                       // search, and differ only in the text sent.
                       if (error || !charge->Short.empty()) {
                         engine::log::Info("[matchmaking] user {} could not pay the entry", s.Player.UserId);
                         return Status(s.Player.UserId,
                                       error ? "Matchmaking failed" : "Not enough gold to enter a match");
                       }
                       CreateMatch(charge->MatchId, std::move(s), std::nullopt);
                     });
}

// Every item of the category is equally likely, whatever its rarity. The empty check comes first
// because there is nothing to draw from an empty pool; the caller then gets an empty id.
std::string MatchService::RandomItem(std::string_view category) {
  std::vector<const CatalogueItem*> pool;
  for (const auto& item : parts.Items.Items())
    if (item.Category == category) pool.push_back(&item);
  if (pool.empty()) return "";
  return pool[parts.Random.Uniform(static_cast<std::uint32_t>(pool.size()))]->PublicID;
}

Side MatchService::MakeBot(const Entrant& against) {
  Side bot;
  // The counter gives each bot of this service its own id, which matters because matchOf holds bot
  // ids next to user ids.
  bot.UserId = "bot_" + std::to_string(nextBot++);
  bot.IsBot = true;
  bot.Card.DisplayName = kBotNames[parts.Random.Uniform(static_cast<std::uint32_t>(kBotNames.size()))];
  // The draw of 0 to 100 less 50 shifts the score by up to 50 either way. Against a score of 20, a
  // draw of 80 gives 50, while a draw of 10 gives -20 and is raised to 0.
  bot.Card.Score = std::max(0, against.Score + static_cast<std::int32_t>(parts.Random.Uniform(101)) - 50);
  bot.Card.UserID = bot.UserId;
  bot.Card.IsBot = true;
  // The same three categories LoadEntrant fills for a human, so both kinds of card have the same
  // shape.
  for (const char* category : {"flag", "flag_base", "castle"}) bot.Card.Appearance[category] = RandomItem(category);
  return bot;
}

// Copies from the entrant and clears both flags, so the stored card is a plain human one;
// FindMatch sets the reconnect flag later on its own copy.
Side MatchService::HumanSide(const Entrant& e) const {
  Side side;
  side.UserId = e.UserId;
  side.Card = e.Card;
  side.Card.IsBot = false;
  side.Card.IsReconnect = false;
  side.Stickers = e.Stickers;
  side.Met = e.Met;
  return side;
}
}  // namespace tarkamon::server::match
