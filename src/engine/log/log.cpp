#include "engine/log/log.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace engine::log {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::string> secrets;
  std::map<int, Sink> sinks;
  int nextId = 1;
  int captures = 0;
  Level consoleLevel = Level::Info;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;

  Registry() {
    console = std::make_shared<spdlog::logger>("tarkamon", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    console->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    console->set_level(spdlog::level::trace);
  }
};

Registry& R() {
  static Registry* r = new Registry();  // never destroyed: threads may log during static destruction
  return *r;
}

spdlog::level::level_enum ToSpd(Level l) {
  switch (l) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warning:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

std::string RedactLocked(const Registry& r, std::string_view text) {
  std::string out(text);
  for (const auto& s : r.secrets) {
    for (size_t pos = out.find(s); pos != std::string::npos; pos = out.find(s, pos + 3))
      out.replace(pos, s.size(), "***");
  }
  return out;
}

constexpr size_t kMinSecretLength = 4;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A cut that lands inside a character moves back to its first byte (at most three bytes: invalid text has no
// characters to keep whole).
size_t CharBoundary(std::string_view text, size_t cut) {
  if (cut >= text.size()) return text.size();
  for (int i = 0; i < 3 && cut > 0 && IsContinuation(text[cut]); ++i) --cut;
  return cut;
}

std::string CutNote(size_t wholeBytes) { return fmt::format("… ({} bytes)", wholeBytes); }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Control bytes written as "\xNN": a line stays one line of text whatever it quotes.
std::string EscapeControls(std::string text) {
  if (std::none_of(text.begin(), text.end(), IsControl)) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (IsControl(c))
      out += fmt::format("\\x{:02X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
    else
      out += c;
  }
  return out;
}

std::string Writable(std::string text) {
  text = EscapeControls(std::move(text));
  if (text.size() <= kMaxLineBytes) return text;
  const size_t whole = text.size();
  text.resize(CharBoundary(text, kMaxLineBytes));
  return text + CutNote(whole);
}

}  // namespace

const char* LevelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "?";
}

void Write(Level level, std::string_view message) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  Entry entry{level, Writable(RedactLocked(r, message))};
  Level consoleMin = r.captures > 0 ? std::max(r.consoleLevel, Level::Error) : r.consoleLevel;
  if (level >= consoleMin) r.console->log(ToSpd(level), "{}", entry.message);
  if (r.file) r.file->log(ToSpd(level), "{}", entry.message);
  for (auto& [id, sink] : r.sinks) sink(entry);
}

void RegisterSecret(std::string_view secret) {
  if (secret.size() < kMinSecretLength) return;
  auto& r = R();
  std::lock_guard lock(r.mutex);
  if (std::find(r.secrets.begin(), r.secrets.end(), secret) == r.secrets.end()) r.secrets.emplace_back(secret);
  // Longest first, so a secret that contains another is masked whole.
  std::sort(r.secrets.begin(), r.secrets.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
}

void ForgetSecret(std::string_view secret) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.secrets.erase(std::remove(r.secrets.begin(), r.secrets.end(), secret), r.secrets.end());
}

std::string Redact(std::string_view text) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  return RedactLocked(r, text);
}

std::string Excerpt(std::string_view text, size_t maxBytes) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  size_t cut = CharBoundary(text, maxBytes);
  // A secret that straddles the cut would leave its head unmasked: the cut moves before it. Repeated until no
  // secret straddles, since each move can only bring the cut earlier.
  for (bool moved = cut < text.size(); moved;) {
    moved = false;
    for (const auto& s : r.secrets) {
      const size_t from = cut >= s.size() ? cut - s.size() + 1 : 0;
      const size_t at = text.substr(0, std::min(text.size(), cut + s.size() - 1)).find(s, from);
      if (at != std::string_view::npos && at < cut && at + s.size() > cut) {
        cut = at;
        moved = true;
      }
    }
  }
  std::string head = RedactLocked(r, text.substr(0, cut));
  if (cut < text.size()) head += CutNote(text.size());
  return head;
}

int AddSink(Sink sink) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  int id = r.nextId++;
  r.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.sinks.erase(id);
}

void SetConsoleLevel(Level minimum) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.consoleLevel = minimum;
}

bool AddFileSink(const std::string& path, size_t maxBytes, size_t maxFiles) {
  try {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, maxFiles);
    auto logger = std::make_shared<spdlog::logger>("tarkamon-file", sink);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::info);  // a crash must not lose the last lines
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.file = logger;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void RemoveFileSink() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.file.reset();
}

// --- CaptureSink ---------------------------------------------------------------------------------------------

struct CaptureSink::State {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

CaptureSink::CaptureSink() : state(new State()) {
  State* s = state;
  id = AddSink([s](const Entry& e) {
    std::lock_guard lock(s->mutex);
    s->entries.push_back(e);
  });
  auto& r = R();
  std::lock_guard lock(r.mutex);
  ++r.captures;
}

CaptureSink::~CaptureSink() {
  RemoveSink(id);
  {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    --r.captures;
  }
  delete state;
}

std::vector<Entry> CaptureSink::Entries() const {
  std::lock_guard lock(state->mutex);
  return state->entries;
}

std::vector<std::string> CaptureSink::Messages(Level level) const {
  std::lock_guard lock(state->mutex);
  std::vector<std::string> out;
  for (auto& e : state->entries)
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool CaptureSink::Contains(std::string_view fragment) const {
  std::lock_guard lock(state->mutex);
  return std::any_of(state->entries.begin(), state->entries.end(),
                     [&](const Entry& e) { return e.message.find(fragment) != std::string::npos; });
}

bool CaptureSink::Contains(Level level, std::string_view fragment) const { return Count(level, fragment) > 0; }

int CaptureSink::Count(Level level, std::string_view fragment) const {
  std::lock_guard lock(state->mutex);
  return static_cast<int>(std::count_if(state->entries.begin(), state->entries.end(), [&](const Entry& e) {
    return e.level == level && e.message.find(fragment) != std::string::npos;
  }));
}

void CaptureSink::Clear() {
  std::lock_guard lock(state->mutex);
  state->entries.clear();
}

}  // namespace engine::log
