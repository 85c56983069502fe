// Sign-in: one-time codes by phone number, guest accounts by device, and the session tokens that both hand out.
//
// Initiate: a five-digit code for a valid number ("09" + nine digits; Persian and Arabic-Indic digits accepted),
// valid for CodeValidity; another request while it is valid is refused with 3003, whose message is "true" when the
// number has no account yet and "false" otherwise.
// Validate: checks the code (3002 when none is valid, 3001 when wrong). A wrong code never spends the code: it stays
// valid until it expires or signs in. A known number signs in to its account. A new number needs a display name
// (2001 malformed, 2002 not allowed, 1001 taken) and gets a new account, unless the call carries the session token
// of a guest account (header "token"): that guest becomes the phone account (same user id, items and progress, the
// new name) and keeps only that session, the new one besides. Who asked for the code plays no part in it. A refused
// name leaves the code valid.
// Guest: the device's guest account (made with the starter kit on first use) and a new token for it.
// Every call counts against a limit per address (429 when used up). Wrong codes are limited besides: per number and
// address (PerNumber; 429 for that address once used up), and per number from all addresses (PerNumberAll): once
// that is used up, an address that sent a wrong code for the number in its PerNumber window is refused (429) and
// an address that did not is still heard. So wrong codes from one address never stop the right code from another.
// Sessions: a token unused for SessionIdleLimit expires; an account keeps at most MaxSessions live tokens, and a
// new sign-in drops the one used longest ago.
// Codes are stored as a keyed hash (the code key, see secrets.hpp).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/records/auth_records.hpp"
#include "server/auth/code_sink.hpp"
#include "server/catalogue/catalogue.hpp"
#include "server/common/environment.hpp"
#include "server/common/rate_limiter.hpp"
#include "server/common/secrets.hpp"
#include "server/storage/database.hpp"

namespace tarkamon::server {

struct AuthSettings {
  std::chrono::seconds CodeValidity{120};
  RateLimit PerNumber{10, std::chrono::minutes(10)};     // wrong codes per number and address
  RateLimit PerNumberAll{30, std::chrono::minutes(60)};  // wrong codes per number, all addresses together
  RateLimit PerAddress{120, std::chrono::minutes(10)};
  std::chrono::hours SessionIdleLimit{24 * 90};
  int MaxSessions = 10;
};

class AuthService {
 public:
  AuthService(storage::Database& db, const Catalogue& catalogue, const Environment& env, AuthSettings settings,
              CodeSink& sink, CodeKey codeKey);

  // True when the number has no account yet.
  bool Initiate(const Tarkamon::NewAuthEventRequest& request, std::string_view address);
  // The new session token. guestToken: the caller's own session token, if any (a guest converting).
  std::string Validate(const Tarkamon::ValidateAuthEventRequest& request, std::string_view address,
                       std::string_view guestToken = {});
  std::string Guest(const Tarkamon::GuestAuthRequest& request, std::string_view address);

  // The user id of a session token; nullopt for a missing or unknown token.
  std::optional<std::string> Authenticate(std::string_view token);

  static constexpr std::size_t kMaxDeviceIdBytes = 200;
  static constexpr std::size_t kMaxTokenBytes = 256;

 private:
  void CountAttempt(std::string_view address);
  std::string OpenSession(const std::string& userId);
  void DropCode(const std::string& phone);
  // The guest account of a live session token; nullopt for anything else. The caller holds the database lock.
  std::optional<std::string> LiveGuestOf(std::string_view token);

  storage::Database& db;
  const Catalogue& catalogue;
  const Environment& env;
  AuthSettings settings;
  CodeSink& sink;
  CodeKey codeKey;
  RateLimiter perNumber;
  RateLimiter perNumberAll;
  RateLimiter perAddress;
};

}  // namespace tarkamon::server
