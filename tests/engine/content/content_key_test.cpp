#include "engine/content/content_key.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace engine::content;

TEST(ContentKey, AcceptsRelativePathsOfNamedSegmentsOnly) {
  struct Case {
    std::string key;
    bool valid;
  };
  const Case cases[] = {
      {"Assets/GameData/Flags/f12.asset", true},
      {"Assets/Sounds/SFX_Button.mp3", true},
      {"a", true},
      {"Assets/GameData//f12.asset", false},  // an empty folder part never finds a file
      {"", false},
      {"/etc/passwd", false},
      {"Assets/GameData/Flags/../../../etc/passwd.asset", false},
      {"Assets/GameData/Flags/./f.asset", false},
      {"..", false},
      {"Assets/GameData/Flags/", false},
      {"Assets\\GameData\\f.asset", false},
      {std::string("Assets/a\0b.asset", 16), false},
      {"Assets/a\nb.asset", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidKey(c.key), c.valid) << c.key;
}

TEST(ContentKey, MapsAKeyToTheFileAtThatPathUnderTheRoot) {
  EXPECT_EQ(FileOfKey("/data/assets", "Assets/GameData/Flags/f12.asset"),
            std::filesystem::path("/data/assets/Assets/GameData/Flags/f12.asset"));
  EXPECT_TRUE(FileOfKey("/data/assets", "../x.asset").empty());
}

TEST(ContentKey, ExtensionAndStem) {
  EXPECT_EQ(ExtensionOf("Assets/Sounds/SFX_Button.MP3"), ".mp3");
  EXPECT_EQ(ExtensionOf("Assets/x.y/noext"), "");
  EXPECT_EQ(ExtensionOf("Assets/.hidden"), "");
  EXPECT_EQ(StemOf("Assets/GameData/Flags/f12.asset"), "f12");
  EXPECT_EQ(StemOf("file"), "file");
}
