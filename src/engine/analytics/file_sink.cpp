#include "engine/analytics/file_sink.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/analytics/event_json.hpp"
#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"

namespace engine::analytics {

std::filesystem::path FileSink::DefaultPath() { return paths::DataDirectory() / "analytics.jsonl"; }

FileSink::FileSink(std::filesystem::path p) : FileSink(std::move(p), FileOptions{}) {}

FileSink::FileSink(std::filesystem::path p, FileOptions o)
    : QueuedSink(Options{"file sink", o.capacity, o.batchSize, o.interval}), path(std::move(p)), fileOptions(o) {
  Start();
}

FileSink::~FileSink() {
  Stop();
  Close();
}

std::filesystem::path FileSink::RotatedPath() const {
  auto rotated = path;
  rotated.replace_filename(path.stem().string() + ".1" + path.extension().string());
  return rotated;
}

void FileSink::ReportFailure(const char* what, int error) {
  if (failureLogged) return;
  failureLogged = true;
  log::Error("[Analytics] cannot {} analytics file {}: {}; events are not recorded until it works again", what,
             path.string(), std::strerror(error));
}

void FileSink::Close() {
  if (file) std::fclose(file);
  file = nullptr;
}

bool FileSink::EnsureOpen() {
  if (file) return true;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  file = std::fopen(path.c_str(), "ab+");
  if (!file) {
    ReportFailure("open", errno);
    return false;
  }
  std::fseek(file, 0, SEEK_END);
  long end = std::ftell(file);
  size = end > 0 ? static_cast<std::uintmax_t>(end) : 0;
  if (size > 0) {
    // A line cut short by an earlier crash must not swallow the first line of this run.
    std::fseek(file, -1, SEEK_END);
    int last = std::fgetc(file);
    std::fseek(file, 0, SEEK_END);
    if (last != '\n' && std::fputc('\n', file) != EOF) ++size;
  }
  return true;
}

bool FileSink::Rotate() {
  Close();
  std::error_code ec;
  std::filesystem::rename(path, RotatedPath(), ec);
  if (!EnsureOpen()) return false;
  if (ec) {
    ReportFailure("rotate", ec.value());
    // Keep writing to the same file rather than losing events; try again after another maxBytes.
    size = 0;
  }
  return true;
}

std::size_t FileSink::Deliver(const std::vector<Event>& batch) {
  if (!EnsureOpen()) return batch.size();
  for (const auto& event : batch) {
    std::string line = ToJsonLine(event);
    line.push_back('\n');
    if (size > 0 && size + line.size() > fileOptions.maxBytes) {
      if (!Rotate()) return batch.size();
    }
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
      ReportFailure("write to", errno);
      Close();
      return batch.size();
    }
    size += line.size();
  }
  if (std::fflush(file) != 0) {
    ReportFailure("write to", errno);
    Close();
  }
  return batch.size();
}

}  // namespace engine::analytics
