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

std::string AuthService::Validate(const Tarkamon::ValidateAuthEventRequest& request, std::string_view address) {
  std::string phone = RequirePhone(request.identifier);
  std::string code = AsciiDigits(request.verification_code);
  if (code.empty()) Fail(ErrorCode::InvalidInput, "the verification code is missing");
  CountAttempt(address);
  const std::string failureKey = FailureKey(phone, address);
  if (perNumber.Exhausted(failureKey, env.Now()))
    Fail(ErrorCode::RateLimited, "too many wrong codes for this number from this address");

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  struct PendingCode {
    std::vector<std::uint8_t> Hash;
    std::string DeviceId;
    Timestamp Expires;
    std::int64_t Wrong = 0;
    std::string Requester;
    std::int64_t OthersWrong = 0;
  };
  std::optional<PendingCode> pending;
  {
    auto q = db.Prepare(
        "SELECT code_hash, device_id, expires_at, wrong_attempts, requester, others_wrong FROM auth_codes "
        "WHERE phone = ?1");
    q.Bind(1, phone);
    if (q.Step()) pending = PendingCode{q.Blob(0), q.Text(1), FromMillis(q.Int(2)), q.Int(3), q.Text(4), q.Int(5)};
  }
  if (!pending) Fail(ErrorCode::ExpiredCode, "no valid code for this number");
  if (pending->Expires <= env.Now()) {
    DropCode(phone);
    tx.Commit();
    Fail(ErrorCode::ExpiredCode, "the code has expired");
  }
  const bool fromRequester = pending->Requester == address;
  if (!fromRequester && pending->OthersWrong >= settings.MaxWrongCodes)
    Fail(ErrorCode::RateLimited, "too many wrong codes for this number from other addresses");
  if (!SameHash(HashCode(phone, code, codeKey), pending->Hash)) {
    perNumber.Allow(failureKey, env.Now());
    if (!fromRequester) {
      db.Prepare("UPDATE auth_codes SET others_wrong = others_wrong + 1 WHERE phone = ?1").Bind(1, phone).Run();
    } else if (pending->Wrong + 1 >= settings.MaxWrongCodes) {
      DropCode(phone);
    } else {
      db.Prepare("UPDATE auth_codes SET wrong_attempts = wrong_attempts + 1 WHERE phone = ?1").Bind(1, phone).Run();
    }
    tx.Commit();
    Fail(ErrorCode::WrongCode, "wrong code");
  }
  const std::string& deviceId = pending->DeviceId;

  std::string userId;
  if (auto existing = player::FindByPhone(c, phone)) {
    userId = *existing;
  } else {
    if (!request.display_name || request.display_name->empty())
      Fail(ErrorCode::InvalidInput, "a new account needs a display name");
    auto name = CheckDisplayName(*request.display_name);
    if (name.Verdict == NameVerdict::Invalid) Fail(ErrorCode::InvalidInput, "invalid display name");
    if (name.Verdict == NameVerdict::NotAllowed) Fail(ErrorCode::NameNotAllowed, "display name not allowed");
    auto guest = deviceId.empty() ? std::nullopt : player::FindGuestByDevice(c, deviceId);
    if (player::NameInUse(c, name.Name)) {
      // A converting guest may keep the name it already has.
      bool ownName = guest && NameKey(player::DisplayNameOf(c, *guest)) == NameKey(name.Name);
      if (!ownName) Fail(ErrorCode::NameTaken, "display name taken");
    }
    if (guest) {
      player::ConvertGuest(c, *guest, phone, name.Name);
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
