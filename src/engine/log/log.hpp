// Logging: English lines at four levels (debug, information, warning, error). Every line passes through the
// redaction of registered secrets before any sink sees it, so a token can never reach a log, whatever its caller.
// Every line is also made safe to write: control bytes (a NUL from a server's text) are written as "\xNN" escapes,
// and a line longer than kMaxLineBytes is cut, so no text from outside can make the log binary or unbounded.
// Thread-safe: platform threads may log too.
#pragma once

#include <fmt/core.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

const char* LevelName(Level level);

void Write(Level level, std::string_view message);

inline void Debug(std::string_view m) { Write(Level::Debug, m); }
inline void Info(std::string_view m) { Write(Level::Info, m); }
inline void Warning(std::string_view m) { Write(Level::Warning, m); }
inline void Error(std::string_view m) { Write(Level::Error, m); }

template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// --- Secrets -------------------------------------------------------------------------------------------------

// Registers a value (a session token, a one-time code) that must never be written: every later line has each
// occurrence replaced by "***". Empty and very short values are ignored (they would mask ordinary text).
void RegisterSecret(std::string_view secret);
void ForgetSecret(std::string_view secret);
// Replaces every registered secret in text. Used by the logger itself and by anything that stores outside text.
std::string Redact(std::string_view text);

// --- Text from outside ---------------------------------------------------------------------------------------

// How much of a body (a REST answer, a socket frame) a line carries: enough to recognise it, never megabytes.
inline constexpr std::size_t kExcerptBytes = 400;
// The longest line any sink is given; longer ones are cut (with the same note as Excerpt).
inline constexpr std::size_t kMaxLineBytes = 4096;

// The first maxBytes of text, cut at a character boundary and never inside a registered secret, with registered
// secrets masked; when anything was left out, "… (N bytes)" with the whole text's size follows. Reads only the
// head of text, so a body of megabytes costs no copy of itself.
std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

// --- Sinks ---------------------------------------------------------------------------------------------------

struct Entry {
  Level level;
  std::string message;
};

using Sink = std::function<void(const Entry&)>;

// Adds a sink; returns an id for RemoveSink. The console sink (spdlog) is present from the start.
int AddSink(Sink sink);
void RemoveSink(int id);
void SetConsoleLevel(Level minimum);
// Also writes every line to this file (created with its directories). The file is rotated: when it would pass
// maxBytes it becomes "<stem>.1<ext>" (the older ones move up to "<stem>.<maxFiles><ext>", the oldest is deleted)
// and a new one is started, so the log never holds more than about (maxFiles + 1) × maxBytes. Returns false when
// the file cannot be opened.
inline constexpr std::size_t kLogFileBytes = 4u << 20;
inline constexpr std::size_t kLogFileCount = 3;
bool AddFileSink(const std::string& path, std::size_t maxBytes = kLogFileBytes, std::size_t maxFiles = kLogFileCount);
// Stops writing to the file (tests; the console and other sinks stay).
void RemoveFileSink();

// Collects lines for tests while it lives; the console stays quiet at warning and below meanwhile.
class CaptureSink {
 public:
  CaptureSink();
  ~CaptureSink();
  CaptureSink(const CaptureSink&) = delete;
  CaptureSink& operator=(const CaptureSink&) = delete;

  std::vector<Entry> Entries() const;
  std::vector<std::string> Messages(Level level) const;
  bool Contains(std::string_view fragment) const;
  bool Contains(Level level, std::string_view fragment) const;
  int Count(Level level, std::string_view fragment) const;
  void Clear();

 private:
  struct State;
  State* state;
  int id;
};

}  // namespace engine::log
