// Secrets the server hands out and how it keeps them: session tokens and one-time codes are stored only as their
// BLAKE2b-256 hash (libsodium crypto_generichash) and compared in constant time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "server/common/environment.hpp"

namespace tarkamon::server {

using SecretHash = std::array<std::uint8_t, 32>;

SecretHash HashSecret(std::string_view secret);
// Constant-time equality (sodium_memcmp); false when the sizes differ.
bool SameHash(const SecretHash& a, std::span<const std::uint8_t> b);

// 32 random bytes as 64 lowercase hex characters.
std::string NewToken(RandomSource& random);
// Five decimal digits, 10000..99999 (no leading zero to get lost when typed).
std::string NewCode(RandomSource& random);
// "u" followed by 24 hex characters; never contains "bot", which marks the server's bots.
std::string NewUserId(RandomSource& random);

}  // namespace tarkamon::server
