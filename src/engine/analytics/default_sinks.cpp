#include "engine/analytics/default_sinks.hpp"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/analytics/file_sink.hpp"
#include "engine/analytics/http_collector_sink.hpp"
#include "engine/analytics/sink.hpp"
#include "engine/log/log.hpp"
#include "engine/store/config.hpp"

namespace engine::analytics {

namespace {

std::mutex mutex;
std::vector<int> started;

}  // namespace

SinkSettings SinkSettingsFromConfiguration() {
  SinkSettings settings;
  settings.collectorUrl = config::GetOr(kCollectorUrlSetting, "");
  return settings;
}

void StartDefaultSinks(const SinkSettings& settings) {
  StopDefaultSinks();
  std::lock_guard lock(mutex);
  if (settings.writeFile) {
    auto path = settings.filePath.empty() ? FileSink::DefaultPath() : settings.filePath;
    started.push_back(AddSink(std::make_shared<FileSink>(path)));
  }
  if (!settings.collectorUrl.empty()) {
    if (HttpCollectorSink::IsSupportedAddress(settings.collectorUrl))
      started.push_back(AddSink(std::make_shared<HttpCollectorSink>(settings.collectorUrl)));
    else
      log::Warning("[Analytics] the collector address is not an http or https address; no events are sent to it");
  }
}

void StopDefaultSinks() {
  std::vector<int> ids;
  {
    std::lock_guard lock(mutex);
    ids.swap(started);
  }
  // Removing the last reference destroys the sink, which writes out its buffer and joins its thread.
  for (int id : ids) RemoveSink(id);
}

}  // namespace engine::analytics
