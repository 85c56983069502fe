#include "engine/device/url_opener.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/log/log.hpp"

namespace engine::device {
namespace {
std::mutex openerMutex;
std::string openerProgram = "xdg-open";

std::string Scheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

// A URL fit for the log: control characters shown as '?', and long ones cut.
std::string Printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

bool IsExecutable(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / program;
    if (IsExecutable(candidate)) return candidate.string();
  }
  return {};
}
}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const std::string scheme = Scheme(url);
  if (scheme == "http" || scheme == "https")
    return url.size() > scheme.size() + 3 && url.substr(scheme.size(), 3) == "://";
  return scheme == "bazaar" || scheme == "myket";
}

bool LaunchDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string file = FindOnPath(program);
  if (file.empty()) {
    log::Error("[Device] Cannot start '{}': not found", program);
    return false;
  }
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls are made.
  std::vector<std::string> argvStrings;
  argvStrings.push_back(program);
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  const pid_t child = ::fork();
  if (child < 0) {
    log::Error("[Device] Cannot start '{}': {}", program, std::strerror(errno));
    if (devNull >= 0) ::close(devNull);
    return false;
  }
  if (child == 0) {
    // The intermediate child starts the program and leaves at once, so the program is never our zombie.
    if (::fork() == 0) {
      ::setsid();
      if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
      }
      ::execv(file.c_str(), argv.data());
      ::_exit(127);
    }
    ::_exit(0);
  }
  if (devNull >= 0) ::close(devNull);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void SetUrlOpenerProgram(std::string program) {
  std::lock_guard lock(openerMutex);
  openerProgram = program.empty() ? "xdg-open" : std::move(program);
}

bool OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    log::Warning("[Device] Refused to open '{}': only http, https, bazaar and myket links are opened", Printable(url));
    return false;
  }
  std::string program;
  {
    std::lock_guard lock(openerMutex);
    program = openerProgram;
  }
  log::Info("[Device] Opening {}", Printable(url));
  return LaunchDetached(program, {std::string(url)});
}

}  // namespace engine::device
