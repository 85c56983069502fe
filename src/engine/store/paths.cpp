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

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// The XDG rules ignore a relative value: it would name a different folder from every working directory.
std::filesystem::path FromEnv(const char* own, const char* xdg, const char* homeFallback) {
  if (const char* v = NonEmptyEnv(own)) return v;
  if (const char* v = NonEmptyEnv(xdg); v && std::filesystem::path(v).is_absolute())
    return std::filesystem::path(v) / "tarkamon";
  const char* home = NonEmptyEnv("HOME");
  return std::filesystem::path(home ? home : "/tmp") / homeFallback / "tarkamon";
}

std::filesystem::path Created(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace

std::filesystem::path DataDirectory() {
  std::lock_guard lock(mutex);
  return Created(dataOverride ? *dataOverride : FromEnv("TARKAMON_DATA_DIR", "XDG_DATA_HOME", ".local/share"));
}

std::filesystem::path ConfigDirectory() {
  std::lock_guard lock(mutex);
  return configOverride ? *configOverride : FromEnv("TARKAMON_CONFIG_DIR", "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path StateDirectory() {
  std::lock_guard lock(mutex);
  // A data directory chosen for this run (command line or TARKAMON_DATA_DIR) keeps the log beside the settings.
  return Created(dataOverride ? *dataOverride : FromEnv("TARKAMON_DATA_DIR", "XDG_STATE_HOME", ".local/state"));
}

std::filesystem::path InstalledAssetsFor(const std::filesystem::path& executable) {
  const auto bin = executable.parent_path();
  if (bin.filename() != "bin") return {};
  auto share = bin.parent_path() / "share" / "tarkamon";
  std::error_code ec;
  return std::filesystem::is_directory(share, ec) ? share : std::filesystem::path();
}

std::filesystem::path AssetsDirectory() {
  std::lock_guard lock(mutex);
  if (assetsOverride) return *assetsOverride;
  if (const char* v = NonEmptyEnv("TARKAMON_ASSETS_DIR")) return v;
  // Where the program lives does not change while it runs: looked up once.
  static const std::filesystem::path installed = [] {
    std::error_code ec;
    return InstalledAssetsFor(std::filesystem::read_symlink("/proc/self/exe", ec));
  }();
  if (!installed.empty()) return installed;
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

void ClearOverrides() {
  std::lock_guard lock(mutex);
  dataOverride.reset();
  configOverride.reset();
  assetsOverride.reset();
}

}  // namespace engine::paths
