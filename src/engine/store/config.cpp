#include "engine/store/config.hpp"

#include <fmt/core.h>
#include <toml++/toml.h>

#include <map>
#include <mutex>
#include <sstream>

#include "engine/log/log.hpp"
#include "engine/store/paths.hpp"

namespace engine::config {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct State {
  std::mutex mutex;
  Values file;
  Values overrides;
};

State& S() {
  static State state;
  return state;
}

std::string Text(const toml::node& node) {
  if (auto s = node.as_string()) return s->get();
  std::ostringstream out;
  node.visit([&](const auto& value) { out << value; });
  return out.str();
}

void Flatten(const toml::table& table, const std::string& prefix, const std::filesystem::path& file, Values& out) {
  for (const auto& [key, node] : table) {
    std::string name = prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
    if (auto sub = node.as_table()) {
      Flatten(*sub, name, file, out);
    } else if (node.is_array()) {
      log::Warning("[Config] {} line {}: '{}' is a list, which no setting takes; it is ignored", file.string(),
                   node.source().begin.line, name);
    } else {
      out[name] = Text(node);
    }
  }
}

}  // namespace

std::filesystem::path DefaultFile() { return paths::ConfigDirectory() / "config.toml"; }

bool Load() { return LoadFile(DefaultFile()); }

bool LoadFile(const std::filesystem::path& file) {
  Values values;
  bool ok = true;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    try {
      toml::table table = toml::parse_file(file.string());
      Flatten(table, "", file, values);
      log::Info("[Config] Configuration read from {} ({} settings)", file.string(), values.size());
    } catch (const toml::parse_error& e) {
      auto line = e.source().begin.line;
      std::string where = line > 0 ? fmt::format("{} line {}", file.string(), line) : file.string();
      log::Error("[Config] {}: {}; no values from this file are used", where, e.description());
      values.clear();
      ok = false;
    }
  }
  std::lock_guard lock(S().mutex);
  S().file = std::move(values);
  return ok;
}

std::optional<std::string> Get(std::string_view key) {
  std::lock_guard lock(S().mutex);
  if (auto it = S().overrides.find(key); it != S().overrides.end()) return it->second;
  if (auto it = S().file.find(key); it != S().file.end()) return it->second;
  return std::nullopt;
}

std::string GetOr(std::string_view key, std::string_view fallback) {
  if (auto v = Get(key)) return *v;
  return std::string(fallback);
}

void Set(std::string_view key, std::string_view value) {
  std::lock_guard lock(S().mutex);
  S().overrides.insert_or_assign(std::string(key), std::string(value));
}

void Reset() {
  std::lock_guard lock(S().mutex);
  S().file.clear();
  S().overrides.clear();
}

}  // namespace engine::config
