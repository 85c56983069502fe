// A temporary assets directory with a file loader over it, and a frame pump that lets the loader threads finish.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/async/task.hpp"
#include "engine/content/content_loader.hpp"
#include "support/engine_harness.hpp"
#include "support/temp_dir.hpp"

namespace content_test {

// A red square, w × h pixels.
inline std::string RedSquareSvg(int w = 8, int h = 8) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"#ff0000\"/></svg>";
}

class ContentTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness;
  testing_support::TempDir dir;
  engine::content::FileContentLoader* loader = nullptr;

  void SetUp() override {
    auto owned =
        std::make_unique<engine::content::FileContentLoader>(engine::content::FileLoaderOptions{dir.Path(), 2});
    loader = owned.get();
    engine::content::InstallLoader(std::move(owned));
  }
  void TearDown() override { engine::content::InstallLoader(nullptr); }

  void Write(const std::string& key, const std::string& text) {
    auto file = dir.Path() / key;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Frames until pred holds, giving the loader threads real time between frames.
  bool Pump(const std::function<bool()>& pred) { return harness.RunUntil(pred, 5000, -1, 1); }
  template <class T>
  bool PumpUntilDone(engine::Task<T>& task) {
    return Pump([&] { return task.Done(); });
  }
};

}  // namespace content_test
