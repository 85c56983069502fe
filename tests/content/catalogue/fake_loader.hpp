// A content loader the test completes by hand, on the main thread, to drive every path of the catalogue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.hpp"

namespace catalogue_test {

class FakeLoader final : public engine::content::ContentLoader {
 public:
  engine::content::LoadHandle LoadAssetAsync(const std::string& key) override {
    auto op = std::make_shared<engine::content::LoadOperation>(key);
    ops.push_back(op);
    return engine::content::LoadHandle(op);
  }
  std::vector<std::shared_ptr<engine::content::LoadOperation>> ops;
};

// Installs a fake loader for the life of the fixture.
struct FakeLoaderScope {
  FakeLoader* loader;
  FakeLoaderScope() {
    auto owned = std::make_unique<FakeLoader>();
    loader = owned.get();
    engine::content::InstallLoader(std::move(owned));
  }
  ~FakeLoaderScope() { engine::content::InstallLoader(nullptr); }
};

}  // namespace catalogue_test
