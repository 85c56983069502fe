#include "engine/store/paths.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#ifndef TARKAMON_SOURCE_ASSETS
#define TARKAMON_SOURCE_ASSETS "assets"
#endif

namespace engine::paths {
namespace {

std::mutex mutex;
std::optional<std::filesystem::path> dataOverride, configOverride, assetsOverride;

std::filesystem::path FromEnv(const char* own, const char* xdg, const char* homeFallback) {
  if (const char* v = std::getenv(own); v && *v) return v;
  if (const char* v = std::getenv(xdg); v && *v) return std::filesystem::path(v) / "tarkamon";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / homeFallback / "tarkamon";
}

}  // namespace

std::filesystem::path DataDirectory() {
  std::lock_guard lock(mutex);
  auto dir = dataOverride ? *dataOverride : FromEnv("TARKAMON_DATA_DIR", "XDG_DATA_HOME", ".local/share");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path ConfigDirectory() {
  std::lock_guard lock(mutex);
  return configOverride ? *configOverride : FromEnv("TARKAMON_CONFIG_DIR", "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path AssetsDirectory() {
  std::lock_guard lock(mutex);
  if (assetsOverride) return *assetsOverride;
  if (const char* v = std::getenv("TARKAMON_ASSETS_DIR"); v && *v) return v;
  // A source checkout runs from its build tree: the compiled-in source path finds assets/ from anywhere.
  return TARKAMON_SOURCE_ASSETS;
}

void SetDataDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(mutex);
  dataOverride = dir;
}

void SetConfigDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(mutex);
  configOverride = dir;
}

void SetAssetsDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(mutex);
  assetsOverride = dir;
}

}  // namespace engine::paths
