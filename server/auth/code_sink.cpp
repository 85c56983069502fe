#include "server/auth/code_sink.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/log/log.hpp"
#include "server/common/text.hpp"

namespace tarkamon::server {

FileCodeSink::FileCodeSink(std::filesystem::path file) : file(std::move(file)) {}

void FileCodeSink::Deliver(std::string_view phone, std::string_view code) {
  std::lock_guard lock(mutex);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Owner-only from the first write: the file holds live codes.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(fmt::format("cannot open the code file: {}", std::strerror(errno)));
  std::string line = fmt::format("{} {}\n", phone, code);
  ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size())) throw std::runtime_error("cannot write the code file");
  engine::log::Info("[auth] code for {} written to {}", MaskPhone(phone), file.string());
}

}  // namespace tarkamon::server
