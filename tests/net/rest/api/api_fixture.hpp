// The REST fixture plus an initialised analytics service whose events land in a capture sink, a signed-in token
// and an empty response cache.
#pragma once

#include <memory>

#include "engine/analytics/capture_sink.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/analytics/sink.hpp"
#include "net/rest/cache/cache_manager.hpp"
#include "net/rest/core/rest_fixture.hpp"

namespace rest_testing {

class ApiFixture : public RestFixture {
 protected:
  static constexpr const char* kToken = "session-token-for-tests";
  std::shared_ptr<engine::analytics::CaptureSink> analytics = std::make_shared<engine::analytics::CaptureSink>();
  int sinkId = 0;

  void SetUp() override {
    RestFixture::SetUp();
    Tarkamon::CacheManager::ClearAll();
    Tarkamon::TarkamonClient::SetTokenInMemory(kToken);
    engine::analytics::PrimaryService::Instance().Reset();
    engine::analytics::PrimaryService::Instance().Initialize();
    sinkId = engine::analytics::AddSink(analytics);
    analytics->Clear();
  }
  void TearDown() override {
    engine::analytics::RemoveSink(sinkId);
    Tarkamon::CacheManager::ClearAll();
    RestFixture::TearDown();
  }
};

}  // namespace rest_testing
