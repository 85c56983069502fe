// Each key screen, rendered from fixed data, against its reference picture in tests/reference/pictures. A screen
// that differs writes what it rendered and the difference picture next to the test's output
// (build/<preset>/tests/reference/output). With TARKAMON_WRITE_REFERENCE=1 the screens are written as the new
// reference pictures instead: `make screens`, after the change was looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/render/pixels.hpp"
#include "picture_compare.hpp"
#include "reference_stage.hpp"

namespace reference_pictures {
namespace {

const std::filesystem::path kPictures = TARKAMON_REFERENCE_PICTURES;
const std::filesystem::path kOutput = TARKAMON_REFERENCE_OUTPUT;

bool Writing() {
  const char* value = std::getenv("TARKAMON_WRITE_REFERENCE");
  return value && std::string(value) == "1";
}

class ScreenReference : public ::testing::TestWithParam<Screen> {};

}  // namespace

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

namespace {

TEST_P(ScreenReference, MatchesItsReferencePicture) {
  const Screen& screen = GetParam();
  const auto rendered = kOutput / (std::string(screen.name) + ".actual.png");
  const auto difference = kOutput / (std::string(screen.name) + ".diff.png");
  // What an earlier run left must not pass for this run's difference.
  std::error_code ignored;
  std::filesystem::remove(rendered, ignored);
  std::filesystem::remove(difference, ignored);
  std::optional<engine::Pixels> actual;
  {
    Stage stage;
    actual = stage.Render(screen.name);
    ASSERT_TRUE(actual) << screen.what << ": " << stage.Failure();
  }
  ASSERT_EQ(actual->width, 540);
  ASSERT_EQ(actual->height, 960);
  const auto reference = kPictures / (std::string(screen.name) + ".png");
  if (Writing()) {
    std::filesystem::create_directories(kPictures);
    ASSERT_TRUE(engine::SavePng(*actual, reference)) << reference;
    std::printf("wrote %s\n", reference.string().c_str());
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(reference))
      << reference << " is missing: `make screens` writes it once the screen was looked at";
  const std::optional<engine::Pixels> expected = engine::LoadPng(reference);
  ASSERT_TRUE(expected) << reference;

  const Tolerance tolerance;
  const Comparison comparison = Compare(*expected, *actual, tolerance);
  if (comparison.Matches(tolerance)) return;
  std::filesystem::create_directories(kOutput);
  engine::SavePng(*actual, rendered);
  if (comparison.sameSize) engine::SavePng(DifferencePicture(*expected, *actual, tolerance), difference);
  ADD_FAILURE() << screen.what << " differs from " << reference << ": " << comparison.Describe() << " (allowed "
                << tolerance.differingPixels << " beyond " << tolerance.channel
                << " per channel). Rendered: " << rendered << ", difference in red: " << difference
                << ". When the change is meant, look at it and run `make screens`.";
}

// What a player reads is at least the theme's minimum at the reference size (14 px at 540 × 960); only a label
// marked as decoration may be smaller.
class ScreenType : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenType, NoTextAPlayerReadsIsUnderTheMinimumSize) {
  const Screen& screen = GetParam();
  Stage stage;
  ASSERT_TRUE(stage.Render(screen.name)) << screen.what << ": " << stage.Failure();
  for (const auto& small : stage.SmallTexts())
    ADD_FAILURE() << screen.what << ": \"" << small.text << "\" at " << small.path << " is " << small.size
                  << " at the reference size";
}

INSTANTIATE_TEST_SUITE_P(KeyScreens, ScreenType, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(KeyScreens, ScreenReference, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

// Fresh stages render a screen to the same pixels, whatever the threads did meanwhile: the screens with the most
// motion (the menu's opening, the match's intro and camera flight) and the most pictures.
TEST(ScreenDeterminism, AScreenRenderedTwiceIsTheSamePicture) {
  for (const char* screen : {"shop", "match_map"}) {
    SCOPED_TRACE(screen);
    std::optional<engine::Pixels> first, second;
    {
      Stage stage;
      first = stage.Render(screen);
      ASSERT_TRUE(first) << stage.Failure();
    }
    {
      Stage stage;
      second = stage.Render(screen);
      ASSERT_TRUE(second) << stage.Failure();
    }
    const Comparison exact = Compare(*first, *second, Tolerance{0, 0});
    EXPECT_TRUE(exact.Matches(Tolerance{0, 0})) << exact.Describe();
  }
}

}  // namespace
}  // namespace reference_pictures
