// Appends every event as one JSON line to a file (by default "analytics.jsonl" in the data directory), on a writer
// thread. The file is opened for appending, so events of earlier runs stay; a line cut short by a crash is closed
// before new lines follow. At maxBytes the file moves to "<stem>.1<ext>" (replacing the older one) and a new file
// starts. A write failure is logged once and never stops the program: the events of a batch that cannot be written
// are dropped, and the next batch tries to open the file again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/analytics/queued_sink.hpp"

namespace engine::analytics {

class FileSink final : public QueuedSink {
 public:
  struct FileOptions {
    std::uintmax_t maxBytes = 10 * 1024 * 1024;
    std::size_t capacity = 100000;
    std::size_t batchSize = 256;
    std::chrono::milliseconds interval{250};
  };

  static std::filesystem::path DefaultPath();  // DataDirectory()/analytics.jsonl

  explicit FileSink(std::filesystem::path path);
  FileSink(std::filesystem::path path, FileOptions options);
  ~FileSink() override;

  const std::filesystem::path& Path() const { return path; }
  std::filesystem::path RotatedPath() const;

 private:
  std::size_t Deliver(const std::vector<Event>& batch) override;
  bool EnsureOpen();
  bool Rotate();
  void Close();
  void ReportFailure(const char* what, int error);

  std::filesystem::path path;
  FileOptions fileOptions;
  // Worker thread only.
  std::FILE* file = nullptr;
  std::uintmax_t size = 0;
  bool failureLogged = false;
};

}  // namespace engine::analytics
