// The sinks of a running program: the event file in the data directory, and an HTTP collector when an address is
// configured. Start once at start-up; Stop at quit writes out what is buffered.
#pragma once

#include <filesystem>
#include <string>

namespace engine::analytics {

struct SinkSettings {
  bool writeFile = true;
  std::filesystem::path filePath;  // empty: FileSink::DefaultPath()
  std::string collectorUrl;        // empty: no collector
};

// The configuration setting of the collector address.
inline constexpr const char* kCollectorUrlSetting = "analytics.collector_url";

// The file in the data directory, and the collector when kCollectorUrlSetting is configured.
SinkSettings SinkSettingsFromConfiguration();

// Replaces sinks started earlier by this function; sinks added with AddSink by others stay. An unusable collector
// address is logged and skipped.
void StartDefaultSinks(const SinkSettings& settings);
void StopDefaultSinks();

}  // namespace engine::analytics
