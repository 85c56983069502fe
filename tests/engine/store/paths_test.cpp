/*
 * Checks how the data, configuration, state and asset directories are chosen from environment
 * variables, from directories set in code and from the place of the executable. The variables and
 * the overrides belong to the whole process, so the fixture clears both before each test and puts
 * the variables back afterwards. The environment cases lie under a temporary directory, so what
 * the lookups create lands there and not in the user's home. The tests change variables between
 * calls and expect the next call to follow, so a lookup must not remember an earlier answer.
 */
#include "engine/store/paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A variable that a test sets has to be listed here, or its value would leak into the tests that
// run after it.
const char* const kVariables[] = {"HOME",
                                  "XDG_DATA_HOME",
                                  "XDG_CONFIG_HOME",
                                  "XDG_STATE_HOME",
                                  "TARKAMON_DATA_DIR",
                                  "TARKAMON_CONFIG_DIR",
                                  "TARKAMON_ASSETS_DIR"};

// Each test sees only the variables it sets; the process's own come back afterwards.
class PathsEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      // The value is copied into a string before unsetenv, which may invalidate the pointer from
      // getenv. A variable that was not set gets no entry, and TearDown takes that as the sign to
      // unset it again.
      if (const char* v = std::getenv(name)) saved[name] = v;
      unsetenv(name);
    }
    paths::ClearOverrides();
  }
  void TearDown() override {
    paths::ClearOverrides();
    for (const char* name : kVariables) {
      // Presence in the map decides, not the value, so a variable that was set but empty comes
      // back empty instead of vanishing.
      if (auto it = saved.find(name); it != saved.end())
        setenv(name, it->second.c_str(), 1);
      else
        unsetenv(name);
    }
  }
  testing_support::TempDir dir;
  std::map<std::string, std::string> saved;
};

struct EnvCase {
  const char* name;
  std::map<std::string, std::string> env;  // "@" in a value stands for the test's temporary directory
  std::string data, config, state;         // expected, "@" likewise
};

// Only a leading "@" is replaced: with root /tmp/x, "@/home" becomes "/tmp/x/home". "d", "./c" and
// "" pass through unchanged, which is what lets the table hold relative and empty values.
std::string Expand(const std::string& v, const fs::path& root) {
  return v.starts_with("@") ? (root.string() + v.substr(1)) : v;
}

}  // namespace

TEST_F(PathsEnvironment, EachDirectoryFollowsItsVariable) {
  const EnvCase cases[] = {
      {"home only",
       {{"HOME", "@/home"}},
       "@/home/.local/share/tarkamon",
       "@/home/.config/tarkamon",
       "@/home/.local/state/tarkamon"},
      {"every XDG variable",
       {{"HOME", "@/home"}, {"XDG_DATA_HOME", "@/d"}, {"XDG_CONFIG_HOME", "@/c"}, {"XDG_STATE_HOME", "@/s"}},
       "@/d/tarkamon",
       "@/c/tarkamon",
       "@/s/tarkamon"},
      {"state alone",
       {{"HOME", "@/home"}, {"XDG_STATE_HOME", "@/s"}},
       "@/home/.local/share/tarkamon",
       "@/home/.config/tarkamon",
       "@/s/tarkamon"},
      {"relative XDG values are ignored",
       {{"HOME", "@/home"}, {"XDG_DATA_HOME", "d"}, {"XDG_CONFIG_HOME", "./c"}, {"XDG_STATE_HOME", "s"}},
       "@/home/.local/share/tarkamon",
       "@/home/.config/tarkamon",
       "@/home/.local/state/tarkamon"},
      {"empty XDG values are ignored",
       {{"HOME", "@/home"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}},
       "@/home/.local/share/tarkamon",
       "@/home/.config/tarkamon",
       "@/home/.local/state/tarkamon"},
      {"own variables win, and the log goes with the data",
       {{"HOME", "@/home"},
        {"XDG_DATA_HOME", "@/d"},
        {"XDG_CONFIG_HOME", "@/c"},
        {"XDG_STATE_HOME", "@/s"},
        {"TARKAMON_DATA_DIR", "@/td"},
        {"TARKAMON_CONFIG_DIR", "@/tc"}},
       "@/td",
       "@/tc",
       "@/td"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a variable from the case before would stay: XDG_DATA_HOME of the second case
    // would send the data of "state alone" to "@/d/tarkamon".
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : c.env) setenv(name.c_str(), Expand(value, dir.Path()).c_str(), 1);
    EXPECT_EQ(paths::DataDirectory(), fs::path(Expand(c.data, dir.Path())));
    EXPECT_EQ(paths::ConfigDirectory(), fs::path(Expand(c.config, dir.Path())));
    EXPECT_EQ(paths::StateDirectory(), fs::path(Expand(c.state, dir.Path())));
    // Data and state are made for the program to write into; configuration is the user's to make.
    EXPECT_TRUE(fs::is_directory(paths::DataDirectory()));
    EXPECT_TRUE(fs::is_directory(paths::StateDirectory()));
    // All cases share one temporary directory, so this also fails if an earlier case had created
    // the same configuration path.
    EXPECT_FALSE(fs::exists(paths::ConfigDirectory()));
  }
}

TEST_F(PathsEnvironment, CommandLineDirectoriesBeatTheEnvironment) {
  setenv("HOME", (dir.Path() / "home").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir.Path() / "s").c_str(), 1);
  setenv("TARKAMON_DATA_DIR", (dir.Path() / "td").c_str(), 1);
  paths::SetDataDirectory(dir.Path() / "cli-data");
  paths::SetConfigDirectory(dir.Path() / "cli-config");
  EXPECT_EQ(paths::DataDirectory(), dir.Path() / "cli-data");
  EXPECT_EQ(paths::StateDirectory(), dir.Path() / "cli-data") << "--data-dir keeps the log with the settings";
  EXPECT_EQ(paths::ConfigDirectory(), dir.Path() / "cli-config");
  // With the overrides gone the same variables count again. State is then "td" and not
  // "s/tarkamon": the program's own data variable outranks XDG_STATE_HOME.
  paths::ClearOverrides();
  EXPECT_EQ(paths::DataDirectory(), dir.Path() / "td");
  EXPECT_EQ(paths::StateDirectory(), dir.Path() / "td");
}

TEST_F(PathsEnvironment, AssetsComeFromTheVariableElseTheSourceTree) {
  // This test program runs from the build tree, which has no share/tarkamon beside it: the source assets.
  EXPECT_TRUE(fs::exists(paths::AssetsDirectory() / "maps" / "map_1.json")) << paths::AssetsDirectory();
  // Neither "a" nor "b" is created here, so a chosen assets directory is returned as given, even
  // when it does not exist.
  setenv("TARKAMON_ASSETS_DIR", (dir.Path() / "a").c_str(), 1);
  EXPECT_EQ(paths::AssetsDirectory(), dir.Path() / "a");
  paths::SetAssetsDirectory(dir.Path() / "b");
  EXPECT_EQ(paths::AssetsDirectory(), dir.Path() / "b");
}

TEST_F(PathsEnvironment, AnInstalledProgramFindsItsSharedAssets) {
  const fs::path prefix = dir.Path() / "usr";
  fs::create_directories(prefix / "bin");
  // This gives build/app/tarkamon a matching ../share/tarkamon, so that case can be refused only
  // because its folder is not called bin.
  fs::create_directories(dir.Path() / "build" / "share" / "tarkamon");
  struct Case {
    const char* name;
    fs::path executable;
    bool shareExists;
    // No value means that an empty path is expected.
    std::optional<fs::path> expected;
  };
  // The order matters: the row without a share folder has to come first, because the folder stays
  // once a later row has made it.
  const Case cases[] = {
      {"no share folder yet", prefix / "bin" / "tarkamon", false, std::nullopt},
      {"installed client", prefix / "bin" / "tarkamon", true, prefix / "share" / "tarkamon"},
      {"installed server", prefix / "bin" / "tarkamon-server", true, prefix / "share" / "tarkamon"},
      {"not in a bin folder", dir.Path() / "build" / "app" / "tarkamon", true, std::nullopt},
      {"no path", fs::path(), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shareExists) fs::create_directories(prefix / "share" / "tarkamon");
    const auto found = paths::InstalledAssetsFor(c.executable);
    if (c.expected)
      EXPECT_EQ(found, *c.expected);
    else
      EXPECT_TRUE(found.empty()) << found;
  }
}
