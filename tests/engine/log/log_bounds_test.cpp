// The log stays text and stays bounded: outside text is cut and escaped, the file rotates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log/log.hpp"
#include "support/temp_dir.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

TEST(LogExcerpt, KeepsTheHeadOfALongTextWholeCharactersOnlyAndSaysHowLongItWas) {
  const std::string persian = "\u0633\u0644\u0627\u0645";  // two bytes a letter
  struct Case {
    std::string text;
    size_t maxBytes;
    std::string expected;
  } cases[] = {
      {"short body", 400, "short body"},
      {std::string(400, 'a'), 400, std::string(400, 'a')},
      {std::string(401, 'a'), 400, std::string(400, 'a') + "… (401 bytes)"},
      {std::string(5 << 20, '{'), 8, std::string(8, '{') + "… (5242880 bytes)"},
      // The cut at byte 3 would split the second letter: it moves back to keep the first one only.
      {persian, 3, "\u0633… (8 bytes)"},
  };
  for (const auto& c : cases) {
    const std::string out = log::Excerpt(c.text, c.maxBytes);
    EXPECT_EQ(out, c.expected) << c.text.size();
    EXPECT_TRUE(ValidUtf8(out));
  }
}

TEST(LogExcerpt, NeverShowsPartOfASecretThatTheCutWouldSplit) {
  const std::string token = "tok-0123456789abcdef";
  log::RegisterSecret(token);
  // The token starts 5 bytes before the cut: cutting there would show its first five characters, unmasked.
  const std::string text = std::string(395, 'x') + token + std::string(100, 'y');
  const std::string out = log::Excerpt(text, 400);
  EXPECT_EQ(out.find("tok-0"), std::string::npos) << out;
  EXPECT_EQ(out, std::string(395, 'x') + "… (" + std::to_string(text.size()) + " bytes)");
  // A whole one inside the head is masked as everywhere.
  EXPECT_EQ(log::Excerpt("id " + token + " end", 400), "id *** end");
  log::ForgetSecret(token);
}

TEST(LogLine, ControlBytesFromOutsideAreEscapedAndAnOverlongLineIsCut) {
  log::CaptureSink capture;
  log::Info("[Socket] Message: {}", std::string("a\0b\x01\n\x7F"
                                                "c",
                                                7));
  log::Info("{}", std::string(3 * log::kMaxLineBytes, 'z'));
  const auto lines = capture.Messages(log::Level::Info);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[Socket] Message: a\\x00b\\x01\\x0A\\x7Fc");
  EXPECT_EQ(lines[1],
            std::string(log::kMaxLineBytes, 'z') + "… (" + std::to_string(3 * log::kMaxLineBytes) + " bytes)");
}

TEST(LogFile, RotatesAndStaysTextWhateverIsLogged) {
  testing_support::TempDir dir;
  const fs::path file = dir.Path() / "logs" / "tarkamon.log";
  constexpr size_t kFileBytes = 64 * 1024;
  ASSERT_TRUE(log::AddFileSink(file.string(), kFileBytes, 2));
  {
    log::CaptureSink quiet;  // keeps the console out of it
    const std::string body = std::string(1, '\0') + std::string(1 << 20, 'b');
    for (int i = 0; i < 60; ++i) log::Info("[API Response] {}", body);  // 60 MB offered
  }
  log::RemoveFileSink();

  size_t total = 0;
  for (const char* name : {"tarkamon.log", "tarkamon.1.log", "tarkamon.2.log"}) {
    const fs::path f = dir.Path() / "logs" / name;
    ASSERT_TRUE(fs::exists(f)) << name;
    const std::string bytes = ReadBytes(f);
    EXPECT_LE(bytes.size(), kFileBytes) << name;
    EXPECT_EQ(bytes.find('\0'), std::string::npos) << name;
    total += bytes.size();
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "logs" / "tarkamon.3.log"));
  EXPECT_LE(total, 3 * kFileBytes);
}
