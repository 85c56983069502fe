// Content keys and where their files are.
//
// The one rule: a key names the file at that relative path under the assets directory
// (engine::paths::AssetsDirectory()), so "Assets/GameData/Flags/f12.asset" is <assets>/Assets/GameData/Flags/f12.asset.
//
// Keys are built from outside input (product ids sent by the server), so a key must stay inside the assets
// directory: it is refused unless it is relative, made of non-empty segments separated by '/', none of them "." or
// "..", without backslashes or control characters. A refused key fails its load like a missing file; this is also
// why "Assets/GameData//x.asset" (an empty folder part) never finds anything.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::content {

bool IsValidKey(std::string_view key);
// The file of a valid key under root; empty for a refused key.
std::filesystem::path FileOfKey(const std::filesystem::path& root, std::string_view key);
// The key's extension in lower case, with its dot (".asset", ".svg", ".mp3"); empty when it has none.
std::string ExtensionOf(std::string_view key);
// The last segment without its extension ("f12" for "Assets/GameData/Flags/f12.asset").
std::string StemOf(std::string_view key);

}  // namespace engine::content
