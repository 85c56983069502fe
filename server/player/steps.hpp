// Steps of account and inventory changes that several operations share (sign-in, purchases, rewards). Each runs
// inside its caller's operation: the caller holds Database::Lock() and an open Transaction, so a step that fails
// leaves nothing behind once the caller's transaction rolls back.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server::player {

struct Context {
  storage::Database& Db;
  const Catalogue& Items;
  const Environment& Env;
};

// A new account with the starter kit: the wallet of the kit, its items (its selection in use), zeroed stats.
// displayName must have passed CheckDisplayName and be free. Returns the new user id.
std::string CreateAccount(const Context& c, std::optional<std::string_view> phone, std::string_view displayName);

// Turns a guest account into the phone account of `phone` with a new display name; everything else is kept.
void ConvertGuest(const Context& c, std::string_view userId, std::string_view phone, std::string_view displayName);

// A free name "مهمان" + space + four Persian digits (more digits once the four-digit names run short).
std::string NewGuestName(const Context& c);

bool NameInUse(const Context& c, std::string_view displayName);
std::string DisplayNameOf(const Context& c, std::string_view userId);
std::optional<std::string> FindByPhone(const Context& c, std::string_view phone);
// The guest account bound to a device, if it is still a guest account.
std::optional<std::string> FindGuestByDevice(const Context& c, std::string_view deviceId);
void BindDevice(const Context& c, std::string_view deviceId, std::string_view userId);

bool AccountExists(const Context& c, std::string_view userId);
// Raises the "unknown account" failure (404) when the account does not exist.
void RequireAccount(const Context& c, std::string_view userId);

std::set<std::string, std::less<>> OwnedItems(const Context& c, std::string_view userId);
// Adds a cosmetic item, not in use; false (and nothing changed) when it is owned already.
bool AddItem(const Context& c, std::string_view userId, const CatalogueItem& item);
// Takes `amount` of "gold" or "ruby"; false (and nothing changed) when the balance is short.
bool Charge(const Context& c, std::string_view userId, std::string_view currency, std::int32_t amount);
// Adds `amount` of "gold" or "ruby"; a balance that would pass the 32-bit limit fails the step.
void Credit(const Context& c, std::string_view userId, std::string_view currency, std::int32_t amount);

// Removes every item and gives the starter kit's items again.
void GiveStarterItems(const Context& c, std::string_view userId);

}  // namespace tarkamon::server::player
