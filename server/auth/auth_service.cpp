#include "server/auth/auth_service.hpp"

#include <cstdint>
#include <vector>

#include "server/common/api_failure.hpp"
#include "server/common/secrets.hpp"
#include "server/common/text.hpp"
#include "server/player/steps.hpp"

namespace tarkamon::server {
namespace {

std::string RequirePhone(std::string_view identifier) {
  auto phone = NormalizePhone(identifier);
  if (!phone) Fail(ErrorCode::InvalidInput, "invalid phone number");
  return *phone;
}

void RequireDeviceId(std::string_view deviceId, bool allowEmpty) {
  if ((!allowEmpty && deviceId.empty()) || deviceId.size() > AuthService::kMaxDeviceIdBytes)
    Fail(ErrorCode::InvalidInput, "invalid device id");
}

std::string FailureKey(std::string_view phone, std::string_view address) {
  std::string key(phone);
  key.append("|").append(address);
  return key;
}

}  // namespace

AuthService::AuthService(storage::Database& db, const Catalogue& catalogue, const Environment& env,
                         AuthSettings settings, CodeSink& sink, CodeKey codeKey)
    : db(db),
      catalogue(catalogue),
      env(env),
      settings(settings),
      sink(sink),
      codeKey(codeKey),
      perNumber(settings.PerNumber),
      perNumberAll(settings.PerNumberAll),
      perAddress(settings.PerAddress) {}

void AuthService::CountAttempt(std::string_view address) {
  sink.Prune(env.Now());
  if (!perAddress.Allow(address, env.Now()))
    Fail(ErrorCode::RateLimited, "too many sign-in attempts from this address");
}

std::string AuthService::OpenSession(const std::string& userId) {
  std::string token = NewToken(env.Random());
  auto hash = HashSecret(token);
  auto now = ToMillis(env.Now());
  db.Prepare("INSERT INTO sessions (token_hash, user_id, created_at, last_used_at) VALUES (?1, ?2, ?3, ?3)")
      .Bind(1, std::span<const std::uint8_t>(hash))
      .Bind(2, userId)
      .Bind(3, now)
      .Run();
  // The newest sessions stay; the one used longest ago goes first.
  db.Prepare(
        "DELETE FROM sessions WHERE user_id = ?1 AND token_hash NOT IN (SELECT token_hash FROM sessions "
        "WHERE user_id = ?1 ORDER BY last_used_at DESC, created_at DESC, rowid DESC LIMIT ?2)")
      .Bind(1, userId)
      .Bind(2, settings.MaxSessions)
      .Run();
  return token;
}

void AuthService::DropCode(const std::string& phone) {
  db.Prepare("DELETE FROM auth_codes WHERE phone = ?1").Bind(1, phone).Run();
  sink.Withdraw(phone, env.Now());
}

bool AuthService::Initiate(const Tarkamon::NewAuthEventRequest& request, std::string_view address) {
  std::string phone = RequirePhone(request.identifier);
  RequireDeviceId(request.device_id, true);
  CountAttempt(address);

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  bool isNew = !player::FindByPhone(c, phone).has_value();
  auto now = env.Now();
  {
    auto q = db.Prepare("SELECT expires_at FROM auth_codes WHERE phone = ?1");
    q.Bind(1, phone);
    if (q.Step() && FromMillis(q.Int(0)) > now) Fail(ErrorCode::CodeAlreadySent, isNew ? "true" : "false");
  }
  std::string code = NewCode(env.Random());
  auto hash = HashCode(phone, code, codeKey);
  db.Prepare(
        "INSERT OR REPLACE INTO auth_codes (phone, code_hash, device_id, created_at, expires_at, wrong_attempts, "
        "requester, others_wrong) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, 0)")
      .Bind(1, phone)
      .Bind(2, std::span<const std::uint8_t>(hash))
      .Bind(3, request.device_id)
      .Bind(4, ToMillis(now))
      .Bind(5, ToMillis(now + settings.CodeValidity))
      .Bind(6, address)
      .Run();
  // Delivered before the commit: a code that never reached its sink is not kept.
  sink.Deliver(phone, code, now + settings.CodeValidity, now);
  tx.Commit();
  return isNew;
}

std::optional<std::string> AuthService::LiveGuestOf(std::string_view token) {
  if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
  auto hash = HashSecret(token);
  auto q = db.Prepare(
      "SELECT s.token_hash, s.user_id, s.last_used_at FROM sessions s JOIN accounts a ON a.user_id = s.user_id "
      "WHERE s.token_hash = ?1 AND a.is_guest = 1");
  q.Bind(1, std::span<const std::uint8_t>(hash));
  if (!q.Step() || !SameHash(hash, q.Blob(0))) return std::nullopt;
  auto idleLimit = std::chrono::duration_cast<std::chrono::milliseconds>(settings.SessionIdleLimit).count();
  if (ToMillis(env.Now()) - (q.IsNull(2) ? 0 : q.Int(2)) > idleLimit) return std::nullopt;
  return q.Text(1);
}

std::string AuthService::Validate(const Tarkamon::ValidateAuthEventRequest& request, std::string_view address,
                                  std::string_view guestToken) {
  std::string phone = RequirePhone(request.identifier);
  std::string code = AsciiDigits(request.verification_code);
  if (code.empty()) Fail(ErrorCode::InvalidInput, "the verification code is missing");
  CountAttempt(address);
  const auto now = env.Now();
  const std::string failureKey = FailureKey(phone, address);
  if (perNumber.Exhausted(failureKey, now))
    Fail(ErrorCode::RateLimited, "too many wrong codes for this number from this address");
  // Once the number has had many wrong codes from everywhere, an address that guessed wrong already waits for its
  // window; one that never did is still heard, so the owner typing the right code always gets in.
  if (perNumberAll.Exhausted(phone, now) && perNumber.Used(failureKey, now) > 0)
    Fail(ErrorCode::RateLimited, "too many wrong codes for this number");

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  struct PendingCode {
    std::vector<std::uint8_t> Hash;
    Timestamp Expires;
  };
  std::optional<PendingCode> pending;
  {
    auto q = db.Prepare("SELECT code_hash, expires_at FROM auth_codes WHERE phone = ?1");
    q.Bind(1, phone);
    if (q.Step()) pending = PendingCode{q.Blob(0), FromMillis(q.Int(1))};
  }
  if (!pending) Fail(ErrorCode::ExpiredCode, "no valid code for this number");
  if (pending->Expires <= now) {
    DropCode(phone);
    tx.Commit();
    Fail(ErrorCode::ExpiredCode, "the code has expired");
  }
  // A wrong code is counted, never held against the code: it stays valid for whoever has it until it expires.
  if (!SameHash(HashCode(phone, code, codeKey), pending->Hash)) {
    perNumber.Allow(failureKey, now);
    perNumberAll.Allow(phone, now);
    db.Prepare("UPDATE auth_codes SET wrong_attempts = wrong_attempts + 1 WHERE phone = ?1").Bind(1, phone).Run();
    tx.Commit();
    Fail(ErrorCode::WrongCode, "wrong code");
  }

  std::string userId;
  std::optional<std::string> keptSession;
  if (auto existing = player::FindByPhone(c, phone)) {
    userId = *existing;
  } else {
    if (!request.display_name || request.display_name->empty())
      Fail(ErrorCode::InvalidInput, "a new account needs a display name");
    auto name = CheckDisplayName(*request.display_name);
    if (name.Verdict == NameVerdict::Invalid) Fail(ErrorCode::InvalidInput, "invalid display name");
    if (name.Verdict == NameVerdict::NotAllowed) Fail(ErrorCode::NameNotAllowed, "display name not allowed");
    // Only the guest of the one who holds the code becomes the phone account: the guest whose session token comes
    // with this call. Whoever asked for the code has no say (anyone may ask for any number's code).
    auto guest = LiveGuestOf(guestToken);
    if (player::NameInUse(c, name.Name)) {
      // A converting guest may keep the name it already has.
      bool ownName = guest && NameKey(player::DisplayNameOf(c, *guest)) == NameKey(name.Name);
      if (!ownName) Fail(ErrorCode::NameTaken, "display name taken");
    }
    if (guest) {
      player::ConvertGuest(c, *guest, phone, name.Name);
      // Other sessions of the guest (another copy of its device id, say) do not follow it into the phone account.
      auto hash = HashSecret(guestToken);
      db.Prepare("DELETE FROM sessions WHERE user_id = ?1 AND token_hash <> ?2")
          .Bind(1, *guest)
          .Bind(2, std::span<const std::uint8_t>(hash))
          .Run();
      userId = *guest;
    } else {
      userId = player::CreateAccount(c, phone, name.Name);
    }
  }
  DropCode(phone);
  std::string token = OpenSession(userId);
  tx.Commit();
  return token;
}

std::string AuthService::Guest(const Tarkamon::GuestAuthRequest& request, std::string_view address) {
  RequireDeviceId(request.device_id, false);
  CountAttempt(address);

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  auto userId = player::FindGuestByDevice(c, request.device_id);
  if (!userId) {
    userId = player::CreateAccount(c, std::nullopt, player::NewGuestName(c));
    player::BindDevice(c, request.device_id, *userId);
  }
  std::string token = OpenSession(*userId);
  tx.Commit();
  return token;
}

std::optional<std::string> AuthService::Authenticate(std::string_view token) {
  sink.Prune(env.Now());
  if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
  auto hash = HashSecret(token);
  auto lock = db.Lock();
  std::string userId;
  std::int64_t lastUsed = 0;
  {
    auto q = db.Prepare("SELECT token_hash, user_id, last_used_at FROM sessions WHERE token_hash = ?1");
    q.Bind(1, std::span<const std::uint8_t>(hash));
    if (!q.Step() || !SameHash(hash, q.Blob(0))) return std::nullopt;
    userId = q.Text(1);
    lastUsed = q.IsNull(2) ? 0 : q.Int(2);
  }
  auto now = ToMillis(env.Now());
  auto idleLimit = std::chrono::duration_cast<std::chrono::milliseconds>(settings.SessionIdleLimit).count();
  if (now - lastUsed > idleLimit) {
    db.Prepare("DELETE FROM sessions WHERE token_hash = ?1").Bind(1, std::span<const std::uint8_t>(hash)).Run();
    return std::nullopt;
  }
  // The use time moves in steps of a minute: most calls read and never write.
  if (now - lastUsed >= 60'000)
    db.Prepare("UPDATE sessions SET last_used_at = ?2 WHERE token_hash = ?1")
        .Bind(1, std::span<const std::uint8_t>(hash))
        .Bind(2, now)
        .Run();
  return userId;
}

}  // namespace tarkamon::server
