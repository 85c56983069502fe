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

}  // namespace

AuthService::AuthService(storage::Database& db, const Catalogue& catalogue, const Environment& env,
                         AuthSettings settings, CodeSink& sink)
    : db(db),
      catalogue(catalogue),
      env(env),
      settings(settings),
      sink(sink),
      perNumber(settings.PerNumber),
      perAddress(settings.PerAddress) {}

void AuthService::CountAttempt(std::string_view address, const std::string* phone) {
  auto now = env.Now();
  if (!perAddress.Allow(address, now)) Fail(ErrorCode::RateLimited, "too many sign-in attempts from this address");
  if (phone && !perNumber.Allow(*phone, now)) Fail(ErrorCode::RateLimited, "too many sign-in attempts for this number");
}

std::string AuthService::OpenSession(const std::string& userId) {
  std::string token = NewToken(env.Random());
  auto hash = HashSecret(token);
  db.Prepare("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?1, ?2, ?3)")
      .Bind(1, std::span<const std::uint8_t>(hash))
      .Bind(2, userId)
      .Bind(3, ToMillis(env.Now()))
      .Run();
  return token;
}

bool AuthService::Initiate(const Tarkamon::NewAuthEventRequest& request, std::string_view address) {
  std::string phone = RequirePhone(request.identifier);
  RequireDeviceId(request.device_id, true);
  CountAttempt(address, &phone);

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
  auto hash = HashSecret(code);
  db.Prepare(
        "INSERT OR REPLACE INTO auth_codes (phone, code_hash, device_id, created_at, expires_at, wrong_attempts) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 0)")
      .Bind(1, phone)
      .Bind(2, std::span<const std::uint8_t>(hash))
      .Bind(3, request.device_id)
      .Bind(4, ToMillis(now))
      .Bind(5, ToMillis(now + settings.CodeValidity))
      .Run();
  // Delivered before the commit: a code that never reached its sink is not kept.
  sink.Deliver(phone, code);
  tx.Commit();
  return isNew;
}

std::string AuthService::Validate(const Tarkamon::ValidateAuthEventRequest& request, std::string_view address) {
  std::string phone = RequirePhone(request.identifier);
  std::string code = AsciiDigits(request.verification_code);
  if (code.empty()) Fail(ErrorCode::InvalidInput, "the verification code is missing");
  CountAttempt(address, &phone);

  auto lock = db.Lock();
  player::Context c{db, catalogue, env};
  storage::Transaction tx(db);
  struct PendingCode {
    std::vector<std::uint8_t> Hash;
    std::string DeviceId;
    Timestamp Expires;
    std::int64_t Wrong = 0;
  };
  std::optional<PendingCode> pending;
  {
    auto q = db.Prepare("SELECT code_hash, device_id, expires_at, wrong_attempts FROM auth_codes WHERE phone = ?1");
    q.Bind(1, phone);
    if (q.Step()) pending = PendingCode{q.Blob(0), q.Text(1), FromMillis(q.Int(2)), q.Int(3)};
  }
  if (!pending) Fail(ErrorCode::ExpiredCode, "no valid code for this number");
  if (pending->Expires <= env.Now()) {
    db.Prepare("DELETE FROM auth_codes WHERE phone = ?1").Bind(1, phone).Run();
    tx.Commit();
    Fail(ErrorCode::ExpiredCode, "the code has expired");
  }
  if (!SameHash(HashSecret(code), pending->Hash)) {
    if (pending->Wrong + 1 >= settings.MaxWrongCodes) {
      db.Prepare("DELETE FROM auth_codes WHERE phone = ?1").Bind(1, phone).Run();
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
  db.Prepare("DELETE FROM auth_codes WHERE phone = ?1").Bind(1, phone).Run();
  std::string token = OpenSession(userId);
  tx.Commit();
  return token;
}

std::string AuthService::Guest(const Tarkamon::GuestAuthRequest& request, std::string_view address) {
  RequireDeviceId(request.device_id, false);
  CountAttempt(address, nullptr);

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
  if (token.empty() || token.size() > kMaxTokenBytes) return std::nullopt;
  auto hash = HashSecret(token);
  auto lock = db.Lock();
  auto q = db.Prepare("SELECT token_hash, user_id FROM sessions WHERE token_hash = ?1");
  q.Bind(1, std::span<const std::uint8_t>(hash));
  if (!q.Step() || !SameHash(hash, q.Blob(0))) return std::nullopt;
  return q.Text(1);
}

}  // namespace tarkamon::server
