#include "engine/content/importers.hpp"

#include <map>
#include <mutex>

#include "engine/content/content_key.hpp"

namespace engine::content {
namespace {
std::mutex mutex;
std::map<std::string, Importer>& Registry() {
  static std::map<std::string, Importer> registry;
  return registry;
}
std::string Normalised(const std::string& extension) { return ExtensionOf("x" + extension); }
}  // namespace

void RegisterImporter(const std::string& extension, Importer importer) {
  std::lock_guard lock(mutex);
  Registry()[Normalised(extension)] = std::move(importer);
}

Importer FindImporter(const std::string& extension) {
  std::lock_guard lock(mutex);
  auto it = Registry().find(Normalised(extension));
  return it == Registry().end() ? Importer{} : it->second;
}

}  // namespace engine::content
