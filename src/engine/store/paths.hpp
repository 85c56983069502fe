// Where the program keeps its files. Data (settings, analytics), configuration and state (the log) follow the XDG
// base-directory rules: $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_STATE_HOME when they hold an absolute path, else
// ~/.local/share, ~/.config and ~/.local/state, each with a "tarkamon" folder. TARKAMON_DATA_DIR and
// TARKAMON_CONFIG_DIR override them (tests point them at temporary directories), and the command line may override
// them again through SetDataDirectory/SetConfigDirectory; a data directory given either way holds the log too, so one
// folder keeps everything a run wrote.
#pragma once

#include <filesystem>

namespace engine::paths {

std::filesystem::path DataDirectory();    // created on first use
std::filesystem::path ConfigDirectory();  // not created: it only holds files the user writes
std::filesystem::path StateDirectory();   // the log; created on first use
// The game's read-only assets: TARKAMON_ASSETS_DIR, else an installed copy's <prefix>/share/tarkamon beside
// <prefix>/bin, else the source tree's assets/ (a program run from its build tree).
std::filesystem::path AssetsDirectory();

// <prefix>/share/tarkamon when `executable` is <prefix>/bin/<program> and that folder exists; empty otherwise.
std::filesystem::path InstalledAssetsFor(const std::filesystem::path& executable);

void SetDataDirectory(const std::filesystem::path& dir);
void SetConfigDirectory(const std::filesystem::path& dir);
void SetAssetsDirectory(const std::filesystem::path& dir);
void ClearOverrides();  // forget the three above: the environment decides again

}  // namespace engine::paths
