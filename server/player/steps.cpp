#include "server/player/steps.hpp"

#include <fmt/core.h>

#include <stdexcept>

#include "server/common/api_failure.hpp"
#include "server/common/secrets.hpp"
#include "server/common/text.hpp"

namespace tarkamon::server::player {
namespace {

std::string PersianDigits(std::uint32_t n) {
  static constexpr const char* kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string ascii = fmt::format("{}", n), out;
  for (char d : ascii) out += kDigits[d - '0'];
  return out;
}

void RequireCurrency(std::string_view currency) {
  if (!IsCurrency(currency)) throw std::invalid_argument(fmt::format("'{}' is not a currency", currency));
}

}  // namespace

std::string CreateAccount(const Context& c, std::optional<std::string_view> phone, std::string_view displayName) {
  std::string userId = NewUserId(c.Env.Random());
  auto now = ToMillis(c.Env.Now());
  auto account = c.Db.Prepare("INSERT INTO accounts (user_id, phone, is_guest, created_at) VALUES (?1, ?2, ?3, ?4)");
  account.Bind(1, userId);
  if (phone)
    account.Bind(2, *phone);
  else
    account.BindNull(2);
  account.Bind(3, !phone.has_value()).Bind(4, now).Run();
  c.Db.Prepare("INSERT INTO profiles (user_id, display_name, name_key, created_at) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, userId)
      .Bind(2, displayName)
      .Bind(3, NameKey(displayName))
      .Bind(4, now)
      .Run();
  c.Db.Prepare("INSERT INTO stats (user_id, created_at) VALUES (?1, ?2)").Bind(1, userId).Bind(2, now).Run();
  c.Db.Prepare("INSERT INTO wallets (user_id, gold, ruby, created_at) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, userId)
      .Bind(2, static_cast<std::int64_t>(c.Items.Starter().Gold))
      .Bind(3, static_cast<std::int64_t>(c.Items.Starter().Ruby))
      .Bind(4, now)
      .Run();
  GiveStarterItems(c, userId);
  return userId;
}

void ConvertGuest(const Context& c, std::string_view userId, std::string_view phone, std::string_view displayName) {
  auto now = ToMillis(c.Env.Now());
  c.Db.Prepare("UPDATE accounts SET phone = ?2, is_guest = 0, updated_at = ?3 WHERE user_id = ?1 AND is_guest = 1")
      .Bind(1, userId)
      .Bind(2, phone)
      .Bind(3, now)
      .Run();
  if (c.Db.Changes() != 1) throw std::logic_error("only a guest account can be converted");
  c.Db.Prepare("UPDATE profiles SET display_name = ?2, name_key = ?3, updated_at = ?4 WHERE user_id = ?1")
      .Bind(1, userId)
      .Bind(2, displayName)
      .Bind(3, NameKey(displayName))
      .Bind(4, now)
      .Run();
  // The device no longer leads to this account: a phone account is reached with a code only.
  c.Db.Prepare("DELETE FROM guest_devices WHERE user_id = ?1").Bind(1, userId).Run();
}

std::string NewGuestName(const Context& c) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::uint32_t low = attempt < 50 ? 1000 : 100000, span = attempt < 50 ? 9000 : 900000;
    std::string name = "مهمان " + PersianDigits(low + c.Env.Random().Uniform(span));
    if (!NameInUse(c, name)) return name;
  }
  throw std::runtime_error("no free guest name");
}

bool NameInUse(const Context& c, std::string_view displayName) {
  auto q = c.Db.Prepare("SELECT 1 FROM profiles WHERE name_key = ?1");
  q.Bind(1, NameKey(displayName));
  return q.Step();
}

std::string DisplayNameOf(const Context& c, std::string_view userId) {
  auto q = c.Db.Prepare("SELECT display_name FROM profiles WHERE user_id = ?1");
  q.Bind(1, userId);
  return q.Step() ? q.Text(0) : std::string();
}

std::optional<std::string> FindByPhone(const Context& c, std::string_view phone) {
  auto q = c.Db.Prepare("SELECT user_id FROM accounts WHERE phone = ?1");
  q.Bind(1, phone);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

std::optional<std::string> FindGuestByDevice(const Context& c, std::string_view deviceId) {
  auto q = c.Db.Prepare(
      "SELECT a.user_id FROM guest_devices d JOIN accounts a ON a.user_id = d.user_id "
      "WHERE d.device_id = ?1 AND a.is_guest = 1");
  q.Bind(1, deviceId);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

void BindDevice(const Context& c, std::string_view deviceId, std::string_view userId) {
  c.Db.Prepare("INSERT OR REPLACE INTO guest_devices (device_id, user_id) VALUES (?1, ?2)")
      .Bind(1, deviceId)
      .Bind(2, userId)
      .Run();
}

bool AccountExists(const Context& c, std::string_view userId) {
  auto q = c.Db.Prepare("SELECT 1 FROM accounts WHERE user_id = ?1");
  q.Bind(1, userId);
  return q.Step();
}

void RequireAccount(const Context& c, std::string_view userId) {
  if (!AccountExists(c, userId)) Fail(ErrorCode::NotFound, "unknown account");
}

std::set<std::string, std::less<>> OwnedItems(const Context& c, std::string_view userId) {
  std::set<std::string, std::less<>> owned;
  auto q = c.Db.Prepare("SELECT product_id FROM inventory WHERE user_id = ?1");
  q.Bind(1, userId);
  while (q.Step()) owned.insert(q.Text(0));
  return owned;
}

bool AddItem(const Context& c, std::string_view userId, const CatalogueItem& item) {
  if (!IsCosmetic(item.Category)) throw std::invalid_argument(fmt::format("{} is not a cosmetic item", item.PublicID));
  c.Db.Prepare("INSERT OR IGNORE INTO inventory (user_id, product_id, category, selected) VALUES (?1, ?2, ?3, 0)")
      .Bind(1, userId)
      .Bind(2, item.PublicID)
      .Bind(3, item.Category)
      .Run();
  return c.Db.Changes() == 1;
}

bool Charge(const Context& c, std::string_view userId, std::string_view currency, std::int32_t amount) {
  RequireCurrency(currency);
  if (amount < 0) throw std::invalid_argument("a negative charge");
  // The column name comes from the two fixed words above, never from the request.
  auto q = c.Db.Prepare(currency == "gold"
                            ? "UPDATE wallets SET gold = gold - ?2, updated_at = ?3 WHERE user_id = ?1 AND gold >= ?2"
                            : "UPDATE wallets SET ruby = ruby - ?2, updated_at = ?3 WHERE user_id = ?1 AND ruby >= ?2");
  q.Bind(1, userId).Bind(2, static_cast<std::int64_t>(amount)).Bind(3, ToMillis(c.Env.Now())).Run();
  return c.Db.Changes() == 1;
}

void Credit(const Context& c, std::string_view userId, std::string_view currency, std::int32_t amount) {
  RequireCurrency(currency);
  if (amount < 0) throw std::invalid_argument("a negative credit");
  auto q = c.Db.Prepare(currency == "gold" ? "UPDATE wallets SET gold = gold + ?2, updated_at = ?3 WHERE user_id = ?1"
                                           : "UPDATE wallets SET ruby = ruby + ?2, updated_at = ?3 WHERE user_id = ?1");
  q.Bind(1, userId).Bind(2, static_cast<std::int64_t>(amount)).Bind(3, ToMillis(c.Env.Now())).Run();
  if (c.Db.Changes() != 1) Fail(ErrorCode::NotFound, "unknown account");
}

void GiveStarterItems(const Context& c, std::string_view userId) {
  c.Db.Prepare("DELETE FROM inventory WHERE user_id = ?1").Bind(1, userId).Run();
  const auto& kit = c.Items.Starter();
  auto insert = [&](const std::string& id, bool selected) {
    const auto* item = c.Items.FindItem(id);
    c.Db.Prepare("INSERT INTO inventory (user_id, product_id, category, selected) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, userId)
        .Bind(2, id)
        .Bind(3, item->Category)
        .Bind(4, selected)
        .Run();
  };
  for (const auto& id : kit.Selected) insert(id, true);
  for (const auto& id : kit.Owned) insert(id, false);
}

}  // namespace tarkamon::server::player
