// Configuration: the addresses and keys the game reads by name (REST base URL, socket URL, ping URL, FAQ and terms
// pages, store links, analytics keys). They come from config.toml in paths::ConfigDirectory(), and the command
// line overrides them with Set, which wins over the file whatever the order of Load and Set.
//
// Keys are flat ("rest_base_url") or dotted for TOML tables ("analytics.collector_url" is collector_url in
// [analytics]). Strings are returned as written; numbers, booleans and dates as their TOML text ("8080", "true").
// Arrays are not configuration values here and are skipped with a warning.
//
// A missing file is fine (no values). A file that cannot be parsed logs one error naming the file and line and
// gives no file values. Thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::config {

// Reads ConfigDirectory()/config.toml, replacing the values of any earlier load. Returns false when the file
// exists but cannot be read or parsed (already logged).
bool Load();
bool LoadFile(const std::filesystem::path& file);

std::optional<std::string> Get(std::string_view key);
std::string GetOr(std::string_view key, std::string_view fallback);

// A command-line override.
void Set(std::string_view key, std::string_view value);

// Forgets file values and overrides (tests).
void Reset();

std::filesystem::path DefaultFile();

}  // namespace engine::config
