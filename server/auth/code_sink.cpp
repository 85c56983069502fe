#include "server/auth/code_sink.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/log/log.hpp"
#include "server/common/text.hpp"

namespace tarkamon::server {

FileCodeSink::FileCodeSink(std::filesystem::path f, Timestamp keepOldUntil) : file(std::move(f)) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string phone, code;
    if (fields >> phone >> code) live[phone] = Entry{code, keepOldUntil};
  }
  if (!live.empty()) earliest = ToMillis(keepOldUntil);
}

void FileCodeSink::Prune(Timestamp now) {
  if (ToMillis(now) < earliest.load()) return;
  std::lock_guard lock(mutex);
  try {
    Rewrite(now);
  } catch (const std::exception& e) {
    engine::log::Warning("[auth] the code file could not be rewritten: {}", e.what());
  }
}

void FileCodeSink::Deliver(std::string_view phone, std::string_view code, Timestamp expires, Timestamp now) {
  std::lock_guard lock(mutex);
  auto previous = live.find(phone);
  std::optional<Entry> kept;
  if (previous != live.end()) kept = previous->second;
  live[std::string(phone)] = Entry{std::string(code), expires};
  try {
    Rewrite(now);
  } catch (...) {
    if (kept)
      live[std::string(phone)] = *kept;
    else
      live.erase(std::string(phone));
    throw;
  }
  engine::log::Info("[auth] code for {} written to {}", MaskPhone(phone), file.string());
}

void FileCodeSink::Withdraw(std::string_view phone, Timestamp now) {
  std::lock_guard lock(mutex);
  auto it = live.find(phone);
  if (it == live.end()) return;
  live.erase(it);
  try {
    Rewrite(now);
  } catch (const std::exception& e) {
    engine::log::Warning("[auth] the code file could not be rewritten: {}", e.what());
  }
}

void FileCodeSink::Rewrite(Timestamp now) {
  std::string text;
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  for (auto it = live.begin(); it != live.end();) {
    if (it->second.Expires <= now) {
      it = live.erase(it);
      continue;
    }
    text += fmt::format("{} {}\n", it->first, it->second.Code);
    first = std::min(first, ToMillis(it->second.Expires));
    ++it;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto temporary = file;
  temporary += ".new";
  // Owner-only from the first byte: the file holds live codes.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(fmt::format("cannot open the code file: {}", std::strerror(errno)));
  ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(text.size())) throw std::runtime_error("cannot write the code file");
  if (std::rename(temporary.c_str(), file.c_str()) != 0)
    throw std::runtime_error(fmt::format("cannot replace the code file: {}", std::strerror(errno)));
  earliest = first;
}

}  // namespace tarkamon::server
