#include "server/common/secrets.hpp"

#include <fmt/core.h>
#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace tarkamon::server {
namespace {

void EnsureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes.data(), bytes.size());
  out.pop_back();
  return out;
}

}  // namespace

SecretHash HashSecret(std::string_view secret) {
  EnsureSodium();
  SecretHash hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  return hash;
}

bool SameHash(const SecretHash& a, std::span<const std::uint8_t> b) {
  if (b.size() != a.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string NewToken(RandomSource& random) {
  std::array<std::uint8_t, 32> bytes{};
  random.Fill(bytes);
  return Hex(bytes);
}

std::string NewCode(RandomSource& random) { return fmt::format("{}", 10000 + random.Uniform(90000)); }

std::string NewUserId(RandomSource& random) {
  std::array<std::uint8_t, 12> bytes{};
  random.Fill(bytes);
  std::string id = Hex(bytes);
  id.insert(id.begin(), 'u');
  return id;
}

}  // namespace tarkamon::server
