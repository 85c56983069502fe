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
