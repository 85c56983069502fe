#include "server/common/secrets.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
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

SecretHash HashCode(std::string_view phone, std::string_view code, const CodeKey& key) {
  EnsureSodium();
  std::string input;
  input.reserve(phone.size() + 1 + code.size());
  input.append(phone).append(":").append(code);
  SecretHash hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                     key.data(), key.size());
  return hash;
}

CodeKey LoadOrCreateCodeKey(const std::filesystem::path& file, RandomSource& random) {
  EnsureSodium();
  CodeKey key{};
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    random.Fill(key);
    std::string text = Hex(key) + "\n";
    // O_EXCL: two servers starting at once on one directory never write two keys.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ssize_t written = ::write(fd, text.data(), text.size());
      ::close(fd);
      if (written != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write the code key file " + file.string());
      return key;
    }
    if (errno != EEXIST)
      throw std::runtime_error("cannot make the code key file " + file.string() + ": " + std::strerror(errno));
  }
  std::ifstream in(file);
  std::string text;
  if (!in || !(in >> text)) throw std::runtime_error("cannot read the code key file " + file.string());
  std::size_t length = 0;
  if (text.size() != key.size() * 2 ||
      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr) != 0 ||
      length != key.size())
    throw std::runtime_error("the code key file " + file.string() + " does not hold 64 hex characters");
  return key;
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
