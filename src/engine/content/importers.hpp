// Importers turn a file's bytes into an asset, chosen by the key's extension. They run on the content loader's
// threads, so they must not touch game objects; throwing ImportError (or any exception) fails the load with its
// message. Registration is thread-safe and normally happens at start-up (the content module registers ".asset" and
// ".svg"; the audio module registers its clip formats when the audio system opens).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/asset.hpp"

namespace engine::content {

class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What an importer gets: the key, its file and the file's whole contents, and a way to load the other assets the
// file refers to (synchronously, on the same thread; loaded assets are shared between loads while alive).
class ImportContext {
 public:
  virtual ~ImportContext() = default;
  virtual const std::string& Key() const = 0;
  virtual const std::filesystem::path& File() const = 0;
  virtual const std::string& Bytes() const = 0;
  // Throws ImportError naming the key when it cannot be loaded.
  virtual std::shared_ptr<Asset> Load(const std::string& key) = 0;
};

using Importer = std::function<std::shared_ptr<Asset>(ImportContext& context)>;

// extension: with its dot, any case (".mp3").
void RegisterImporter(const std::string& extension, Importer importer);
// Empty when none is registered.
Importer FindImporter(const std::string& extension);

}  // namespace engine::content
