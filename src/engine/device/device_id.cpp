#include "engine/device/device_id.hpp"

#include <array>
#include <cstdint>
#include <random>

#include "engine/store/settings.hpp"

namespace engine::device {
namespace {
bool LooksLikeUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = s[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
}  // namespace

std::string NewUuid() {
  std::random_device rd;  // the system's entropy source
  std::array<std::uint8_t, 16> b{};
  for (size_t i = 0; i < b.size(); i += 4) {
    const std::uint32_t r = rd();
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0f];
  }
  return out;
}

std::string UniqueIdentifier() {
  KeyValueStore& store = settings::Current();
  std::string id = store.GetString(kDeviceIdKey);
  if (LooksLikeUuid(id)) return id;
  id = NewUuid();
  store.SetString(kDeviceIdKey, id);
  return id;
}

}  // namespace engine::device
