// Where the program keeps its files. Data (settings, logs, analytics) and configuration follow the XDG rules;
// TARKAMON_DATA_DIR and TARKAMON_CONFIG_DIR override them (tests point them at temporary directories), and the
// command line may override them again through SetDataDirectory/SetConfigDirectory.
#pragma once

#include <filesystem>

namespace engine::paths {

std::filesystem::path DataDirectory();    // created on first use
std::filesystem::path ConfigDirectory();  // not created: it only holds files the user writes
std::filesystem::path AssetsDirectory();  // the game's read-only assets/ folder

void SetDataDirectory(const std::filesystem::path& dir);
void SetConfigDirectory(const std::filesystem::path& dir);
void SetAssetsDirectory(const std::filesystem::path& dir);

}  // namespace engine::paths
