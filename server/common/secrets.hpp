// Secrets the server hands out and how it keeps them: session tokens are stored only as their BLAKE2b-256 hash
// (libsodium crypto_generichash), one-time codes as a hash keyed with the server's code key, which lives in its own
// file and never in the database (a copy of the database alone cannot be searched for the five-digit codes).
// Hashes are compared in constant time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "server/common/environment.hpp"

namespace tarkamon::server {

using SecretHash = std::array<std::uint8_t, 32>;

using CodeKey = std::array<std::uint8_t, 32>;

SecretHash HashSecret(std::string_view secret);
// The keyed hash of a code sent to `phone` (the number is part of the input: equal codes of two numbers differ).
SecretHash HashCode(std::string_view phone, std::string_view code, const CodeKey& key);
// The key in `file` (64 hex characters); a missing file is made with a fresh random key, readable by its owner only.
// Raises std::runtime_error when the file cannot be read, holds something else, or cannot be made.
CodeKey LoadOrCreateCodeKey(const std::filesystem::path& file, RandomSource& random);
// Constant-time equality (sodium_memcmp); false when the sizes differ.
bool SameHash(const SecretHash& a, std::span<const std::uint8_t> b);

// 32 random bytes as 64 lowercase hex characters.
std::string NewToken(RandomSource& random);
// Five decimal digits, 10000..99999 (no leading zero to get lost when typed).
std::string NewCode(RandomSource& random);
// "u" followed by 24 hex characters; never contains "bot", which marks the server's bots.
std::string NewUserId(RandomSource& random);

}  // namespace tarkamon::server
