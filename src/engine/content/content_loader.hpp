// The content loader: asynchronous load of an asset by key (see content_key.hpp for where a key's file is).
//
// Loader() is the process's loader. Unless one was installed, it is a FileContentLoader over the assets directory,
// created on first use. LoadAssetAsync is called on the main thread; the load runs on a loader thread and its handle
// completes on the main loop (work posted through engine::main_thread), so awaiting code resumes there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/load_handle.hpp"
#include "engine/render/texture.hpp"

namespace engine::content {

class ContentLoader {
 public:
  virtual ~ContentLoader() = default;
  virtual LoadHandle LoadAssetAsync(const std::string& key) = 0;
};

ContentLoader& Loader();
// Replaces the process's loader (nullptr: a new default one on next use). Main thread only.
void InstallLoader(std::unique_ptr<ContentLoader> loader);

// Loads a picture (".svg") and gives its sprite; null when the load failed (logged) or was released.
Task<SpritePtr> LoadSpriteAsync(std::string key);

struct FileLoaderOptions {
  std::filesystem::path root;  // empty: engine::paths::AssetsDirectory(), read at each load
  int threads = 0;             // 0: a small number chosen from the machine
};

// Reads files on its own threads and imports them by extension (".asset" descriptors and ".svg" pictures are
// built in; other modules register more, see importers.hpp). Assets referred to by several loads (a picture used
// by many descriptors) are decoded once while any of them is alive. Pictures become textures on the main thread,
// just before the load that uses them completes. Failures: a refused key, a missing file, a file
// without an importer, or an importer's error; the handle's Error() says which.
class FileContentLoader final : public ContentLoader {
 public:
  explicit FileContentLoader(FileLoaderOptions options = {});
  // Stops the threads; loads that had not started fail with "the content loader stopped".
  ~FileContentLoader() override;
  FileContentLoader(const FileContentLoader&) = delete;
  FileContentLoader& operator=(const FileContentLoader&) = delete;

  LoadHandle LoadAssetAsync(const std::string& key) override;

  // Releases every handle this loader gave out (they become invalid) and forgets shared assets.
  void ReleaseAll();
  // Loads started so far (one per LoadAssetAsync call).
  std::uint64_t LoadsStarted() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl;
};

}  // namespace engine::content
