#include "engine/text/layout_cache.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/text_system.hpp"
#include "text_fixture.hpp"

using namespace engine::text;
using text_test::Style;
using text_test::System;

TEST(LayoutCache, ASecondLayoutOfTheSameLabelShapesNothing) {
  TextSystem& text = System();
  const uint64_t before = text.ShapeCount();
  const auto first = text.Layout("امتیاز ۱۲۳ کاش", Style());
  const uint64_t afterFirst = text.ShapeCount();
  EXPECT_GT(afterFirst, before);
  const auto second = text.Layout("امتیاز ۱۲۳ کاش", Style());
  EXPECT_EQ(text.ShapeCount(), afterFirst);
  EXPECT_EQ(first, second) << "the same immutable layout is shared";
}

TEST(LayoutCache, EveryStyleFieldIsPartOfTheKey) {
  TextSystem& text = System();
  const std::string label = "کلید سبک";
  text.Layout(label, Style());
  void (*const changes[])(TextStyle&) = {
      [](TextStyle& s) { s.Size = 41; },
      [](TextStyle& s) { s.Width = 100; },
      [](TextStyle& s) { s.Height = 100; },
      [](TextStyle& s) { s.Wrap = false; },
      [](TextStyle& s) { s.Align = HorizontalAlign::Right; },
      [](TextStyle& s) { s.VAlign = VerticalAlign::Bottom; },
      [](TextStyle& s) { s.LineSpacing = 2; },
      [](TextStyle& s) { s.Direction = TextDirection::LeftToRight; },
      [](TextStyle& s) { s.Language = "ar"; },
      [](TextStyle& s) { s.Font = System().Fonts().Find(kDefaultFamily, FontWeight::Bold); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    TextStyle style = Style();
    changes[i](style);
    const uint64_t before = text.ShapeCount();
    text.Layout(label, style);
    EXPECT_GT(text.ShapeCount(), before) << "change " << i;
  }
  const uint64_t before = text.ShapeCount();
  text.Layout(label + " ", Style());
  EXPECT_EQ(text.ShapeCount(), before + 1) << "the text itself";
}

TEST(LayoutCache, EvictsTheLeastRecentlyUsed) {
  TextSystemOptions options;
  options.LayoutCacheCapacity = 2;
  TextSystem text(options);
  TextStyle style;
  style.Font = text.Fonts().Find(kDefaultFamily);
  text.Layout("الف", style);
  text.Layout("ب", style);
  text.Layout("الف", style);  // now most recent
  text.Layout("پ", style);    // evicts "ب"
  EXPECT_EQ(text.Cache().Size(), 2u);
  const uint64_t before = text.ShapeCount();
  text.Layout("الف", style);
  EXPECT_EQ(text.ShapeCount(), before);
  text.Layout("ب", style);
  EXPECT_EQ(text.ShapeCount(), before + 1);
}

TEST(LayoutCache, BadInputIsCachedLikeAnyOtherKey) {
  LayoutCache cache(4);
  TextStyle style = Style();
  style.Size = std::nanf("");
  cache.Insert("x", style, std::make_shared<const TextLayout>());
  EXPECT_NE(cache.Find("x", style), nullptr) << "a NaN field still finds its own entry";
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Hits(), 1u);
  EXPECT_EQ(cache.Find("y", style), nullptr);
  EXPECT_EQ(cache.Misses(), 1u);
  EXPECT_NE(System().Layout("", Style()), nullptr) << "never null, even for nothing to lay out";
}

namespace {
std::shared_ptr<const TextLayout> LayoutOfGlyphs(size_t glyphs) {
  auto layout = std::make_shared<TextLayout>();
  layout->Glyphs.resize(glyphs);
  layout->Lines.resize(1);
  return layout;
}
}  // namespace

// Long texts count by their size: the byte total stays under the budget whatever is inserted, the least recent
// going first, and a layout larger than the whole budget is handed back but not kept.
TEST(LayoutCache, IsBoundedByBytesAsWellAsEntries) {
  const size_t budget = 256 * 1024;
  LayoutCache cache(512, budget);
  const TextStyle style = Style();
  const std::string longText(20 * 1024, 'x');
  for (int i = 0; i < 40; ++i) {
    cache.Insert(std::to_string(i) + longText, style, LayoutOfGlyphs(1000));
    EXPECT_LE(cache.Bytes(), budget) << "after " << i;
  }
  EXPECT_LT(cache.Size(), 40u);
  EXPECT_GT(cache.Size(), 1u);
  EXPECT_NE(cache.Find("39" + longText, style), nullptr) << "the most recent stays";
  EXPECT_EQ(cache.Find("0" + longText, style), nullptr) << "the oldest went";

  size_t total = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string text = std::to_string(i) + longText;
    if (auto layout = cache.Find(text, style)) total += LayoutCache::EntryBytes(text, style, *layout);
  }
  EXPECT_EQ(cache.Bytes(), total) << "the total is the sum of the entries kept";

  const auto huge = LayoutOfGlyphs(budget / sizeof(PositionedGlyph) + 1);
  cache.Insert("huge", style, huge);
  EXPECT_EQ(cache.Find("huge", style), nullptr);
  EXPECT_EQ(cache.Bytes(), total) << "nothing was pushed out for it";

  // Replacing an entry by a larger layout counts the new size.
  cache.Insert("39" + longText, style, LayoutOfGlyphs(3000));
  EXPECT_LE(cache.Bytes(), budget);
  EXPECT_EQ(cache.Find("39" + longText, style)->Glyphs.size(), 3000u);
  cache.Clear();
  EXPECT_EQ(cache.Bytes(), 0u);
}

// A long text laid out by the text system costs what its glyphs take, so ten long ones cannot all stay.
TEST(LayoutCache, TenLongTextsDoNotAllStayInTheSharedCache) {
  TextSystemOptions options;
  options.LayoutCacheBytes = 1024 * 1024;
  TextSystem text(options);
  TextStyle style;
  style.Font = text.Fonts().Find(kDefaultFamily);
  style.Width = 780;
  std::string sentence;
  while (sentence.size() < 64 * 1024) sentence += "راهنمای بلند ";
  for (int i = 0; i < 10; ++i) text.Layout(std::to_string(i) + sentence, style);
  EXPECT_LE(text.Cache().Bytes(), options.LayoutCacheBytes);
  EXPECT_LT(text.Cache().Size(), 10u);
}

// Entries that only the cache holds go on ReleaseUnused; a layout still held elsewhere (a label's) stays.
TEST(LayoutCache, ReleaseUnusedKeepsWhatIsStillHeld) {
  LayoutCache cache(8);
  const TextStyle style = Style();
  auto held = LayoutOfGlyphs(10);
  cache.Insert("held", style, held);
  cache.Insert("gone", style, LayoutOfGlyphs(10));
  const size_t heldBytes = LayoutCache::EntryBytes("held", style, *held);
  EXPECT_EQ(cache.ReleaseUnused(), 1u);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_NE(cache.Find("held", style), nullptr);
  EXPECT_EQ(cache.Bytes(), heldBytes);
}
