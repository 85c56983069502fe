#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/content/content_key.hpp"
#include "engine/content/content_loader.hpp"
#include "engine/content/data_asset.hpp"
#include "engine/content/image_asset.hpp"
#include "engine/content/importers.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"

namespace engine::content {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr int kMaxNesting = 8;

std::unique_ptr<ContentLoader>& Installed() {
  static std::unique_ptr<ContentLoader> loader;
  return loader;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw ImportError("no such file: " + file.string());
  if (std::filesystem::file_size(file, ec) > kMaxFileBytes) throw ImportError("file too large: " + file.string());
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ImportError("cannot open " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

struct FileContentLoader::Impl {
  FileLoaderOptions options;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<LoadOperation>> queue;
  bool stopping = false;
  std::vector<std::thread> threads;

  std::mutex cacheMutex;
  std::map<std::string, std::weak_ptr<Asset>, std::less<>> shared;
  // One lock per leaf key being imported, so two threads needing the same picture decode it once. Descriptors
  // (which refer to other assets) take none: content that refers in a circle must not deadlock.
  std::map<std::string, std::shared_ptr<std::mutex>, std::less<>> importing;

  std::vector<std::weak_ptr<LoadOperation>> issued;  // main thread only
  size_t compactAt = 64;
  std::atomic<std::uint64_t> started{0};

  std::filesystem::path Root() const { return options.root.empty() ? engine::paths::AssetsDirectory() : options.root; }

  // One import on a loader thread, with the assets it refers to.
  class Context final : public ImportContext {
   public:
    Context(Impl& impl, std::string key, std::filesystem::path file, std::string bytes, int depth,
            std::vector<std::shared_ptr<ImageAsset>>& images)
        : impl(impl),
          key(std::move(key)),
          file(std::move(file)),
          bytes(std::move(bytes)),
          depth(depth),
          images(images) {}
    const std::string& Key() const override { return key; }
    const std::filesystem::path& File() const override { return file; }
    const std::string& Bytes() const override { return bytes; }
    std::shared_ptr<Asset> Load(const std::string& other) override {
      if (depth >= kMaxNesting) throw ImportError(key + ": assets refer to each other too deeply");
      try {
        return impl.ImportShared(other, depth + 1, images);
      } catch (const std::exception& e) {
        throw ImportError(key + " refers to " + other + ", which cannot be loaded (" + e.what() + ")");
      }
    }

   private:
    Impl& impl;
    std::string key;
    std::filesystem::path file;
    std::string bytes;
    int depth;
    std::vector<std::shared_ptr<ImageAsset>>& images;
  };

  // Pictures a load uses get their textures on the main thread before it completes (also those decoded by
  // another load that has not completed yet).
  static void Note(const std::shared_ptr<Asset>& asset, std::vector<std::shared_ptr<ImageAsset>>& images) {
    if (auto image = std::dynamic_pointer_cast<ImageAsset>(asset)) images.push_back(std::move(image));
  }

  std::shared_ptr<Asset> Cached(const std::string& key, std::vector<std::shared_ptr<ImageAsset>>& images) {
    std::lock_guard lock(cacheMutex);
    if (auto it = shared.find(key); it != shared.end())
      if (auto alive = it->second.lock()) {
        Note(alive, images);
        return alive;
      }
    return nullptr;
  }

  std::shared_ptr<Asset> ImportShared(const std::string& key, int depth,
                                      std::vector<std::shared_ptr<ImageAsset>>& images) {
    if (auto cached = Cached(key, images)) return cached;
    if (!IsValidKey(key)) throw ImportError("invalid content key '" + key + "'");
    const std::string ext = ExtensionOf(key);
    std::shared_ptr<std::mutex> leafLock;
    if (ext != ".asset") {
      std::lock_guard lock(cacheMutex);
      auto& slot = importing[key];
      if (!slot) slot = std::make_shared<std::mutex>();
      leafLock = slot;
    }
    std::unique_lock<std::mutex> leafGuard;
    if (leafLock) {
      leafGuard = std::unique_lock(*leafLock);
      if (auto cached = Cached(key, images)) return cached;
    }
    Importer importer = FindImporter(ext);
    if (!importer) throw ImportError("no importer for '" + ext + "' files (" + key + ")");
    std::filesystem::path file = FileOfKey(Root(), key);
    Context context(*this, key, file, ReadFile(file), depth, images);
    std::shared_ptr<Asset> asset = importer(context);
    if (!asset) throw ImportError(key + ": the importer made nothing");
    Note(asset, images);
    std::lock_guard lock(cacheMutex);
    shared[key] = asset;
    return asset;
  }

  void Work() {
    for (;;) {
      std::shared_ptr<LoadOperation> op;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        op = std::move(queue.front());
        queue.pop_front();
      }
      if (op->Released()) continue;
      std::shared_ptr<Asset> asset;
      std::string error;
      std::vector<std::shared_ptr<ImageAsset>> images;
      try {
        asset = ImportShared(op->Key(), 0, images);
      } catch (const std::exception& e) {
        error = e.what();
      }
      main_thread::Post([op, asset = std::move(asset), error = std::move(error), images = std::move(images)] {
        if (!asset) {
          log::Debug("[Content] {} failed: {}", op->Key(), error);
          op->Fail(error);
          return;
        }
        for (const auto& image : images) image->Finalise();
        op->Succeed(asset);
      });
    }
  }
};

ContentLoader& Loader() {
  auto& loader = Installed();
  if (!loader) loader = std::make_unique<FileContentLoader>();
  return *loader;
}

void InstallLoader(std::unique_ptr<ContentLoader> loader) { Installed() = std::move(loader); }

Task<SpritePtr> LoadSpriteAsync(std::string key) {
  LoadHandle handle = Loader().LoadAssetAsync(key);
  try {
    co_await handle.Completion();
  } catch (const std::exception& e) {
    log::Error("[Content] Loading {} stopped: {}", key, e.what());
    co_return nullptr;
  }
  auto image = handle.ResultAs<ImageAsset>();
  if (!image) {
    log::Error("[Content] No picture at {}: {}", key,
               handle.Status() == LoadStatus::Failed ? handle.Error() : "not an image");
    co_return nullptr;
  }
  co_return image->Sprite();
}

FileContentLoader::FileContentLoader(FileLoaderOptions options) : impl(std::make_shared<Impl>()) {
  RegisterImporter(".asset", ImportDataAsset);
  RegisterImporter(".svg", ImportSvgImage);
  int n = options.threads;
  if (n <= 0) n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
  impl->options = std::move(options);
  for (int i = 0; i < n; ++i) impl->threads.emplace_back([state = impl.get()] { state->Work(); });
}

FileContentLoader::~FileContentLoader() {
  std::deque<std::shared_ptr<LoadOperation>> left;
  {
    std::lock_guard lock(impl->mutex);
    impl->stopping = true;
    left.swap(impl->queue);
  }
  impl->wake.notify_all();
  for (auto& t : impl->threads) t.join();
  for (auto& op : left) {
    auto fail = [op] { op->Fail("the content loader stopped"); };
    if (main_thread::IsMainThread())
      fail();
    else
      main_thread::Post(fail);
  }
}

LoadHandle FileContentLoader::LoadAssetAsync(const std::string& key) {
  auto op = std::make_shared<LoadOperation>(key);
  impl->started.fetch_add(1);
  if (impl->issued.size() >= impl->compactAt) {
    std::erase_if(impl->issued, [](const std::weak_ptr<LoadOperation>& w) { return w.expired(); });
    impl->compactAt = std::max<size_t>(64, impl->issued.size() * 2);
  }
  impl->issued.push_back(op);
  {
    std::lock_guard lock(impl->mutex);
    impl->queue.push_back(op);
  }
  impl->wake.notify_one();
  return LoadHandle(op);
}

void FileContentLoader::ReleaseAll() {
  for (auto& weak : impl->issued)
    if (auto op = weak.lock()) op->Release();
  impl->issued.clear();
  std::lock_guard lock(impl->cacheMutex);
  impl->shared.clear();
}

std::uint64_t FileContentLoader::LoadsStarted() const { return impl->started.load(); }

}  // namespace engine::content
