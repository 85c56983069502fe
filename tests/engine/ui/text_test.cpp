#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/render/render_context.hpp"
#include "engine/ui/ui_text_system.hpp"
#include "ui_fixture.hpp"

namespace {

using ui_test::UiFixture;

// "امتیاز ۱۰۰": a Persian word, then one hundred in Persian digits.
constexpr const char* kScoreLabel = "\u0627\u0645\u062A\u06CC\u0627\u0632 \u06F1\u06F0\u06F0";

struct InkColumn {
  int x0 = 0, x1 = 0;  // output pixels, inclusive
  int top = std::numeric_limits<int>::max(), bottom = -1;
  int Height() const { return bottom - top + 1; }
};

// Runs of columns with ink (bright pixels) inside [x0, x1) × [y0, y1), left to right.
std::vector<InkColumn> InkRuns(const engine::Pixels& p, int x0, int x1, int y0, int y1) {
  std::vector<InkColumn> runs;
  bool inRun = false;
  for (int x = x0; x < x1; ++x) {
    int top = -1, bottom = -1;
    for (int y = y0; y < y1; ++y)
      if (p.At(x, y).r > 100) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top >= 0) {
      if (!inRun) runs.push_back({x, x});
      inRun = true;
      InkColumn& r = runs.back();
      r.x1 = x;
      r.top = std::min(r.top, top);
      r.bottom = std::max(r.bottom, bottom);
    } else {
      inRun = false;
    }
  }
  return runs;
}

class TextTest : public UiFixture {
 protected:
  engine::Text* Label(std::string_view s, int size = 120) {
    engine::Text* t = engine::ui::CreateText(canvas, "label", s, size, {0, 0}, {1000, 300});
    t->color = {1, 1, 1, 1};
    return t;
  }
};

TEST_F(TextTest, PersianLabelShowsTheNumberLeftOfTheWordWithItsDigitsInReadingOrder) {
  Label(kScoreLabel);
  engine::Pixels p = Frame();
  // The label box: reference x 40…1040, y 810…1110 → output 20…520, 405…555.
  auto runs = InkRuns(p, 20, 520, 405, 555);
  ASSERT_GE(runs.size(), 4u) << "the label drew too little";
  // Reading order of ۱۰۰ is one, zero, zero: shown left to right as a tall stroke and then two dots, and the
  // number stands left of the word in a right-to-left line.
  const InkColumn& one = runs[0];
  const InkColumn& zero1 = runs[1];
  const InkColumn& zero2 = runs[2];
  EXPECT_GT(one.Height(), 2 * zero1.Height()) << "the first shape from the left is not the digit one";
  EXPECT_GT(one.Height(), 2 * zero2.Height());
  EXPECT_LT(zero1.Height(), one.Height() / 2);
  // The word takes the right part of the line.
  const int wordStart = runs[3].x0;
  EXPECT_GT(runs.back().x1 - wordStart, 2 * (zero2.x1 - one.x0)) << "the word should be wider than the number";
}

TEST_F(TextTest, LayoutIsReusedWhileTextAndStyleStayTheSame) {
  engine::Text* t = Label("\u06F1\u06F2\u06F3");
  Frame();
  auto first = t->Layout();
  const uint64_t shaped = engine::SharedTextSystem().ShapeCount();
  Frame();  // now baked
  Frame();
  EXPECT_EQ(engine::SharedTextSystem().ShapeCount(), shaped);
  EXPECT_EQ(t->Layout().get(), first.get());
  t->SetText("\u06F4\u06F5");
  Frame();
  EXPECT_NE(t->Layout().get(), first.get());
}

TEST_F(TextTest, GlyphPagesAreUploadedOnlyWhenTheAtlasChanged) {
  engine::Text* t = Label("\u0633\u0644\u0627\u0645");  // سلام
  Frame();
  Frame();
  EXPECT_EQ(context->LastFrameStats().textureUploads, 0) << "nothing new was rasterised";
  t->SetText("\u0633\u0644\u0627\u0645 \u062F\u0646\u06CC\u0627");  // new letters
  Frame();
  EXPECT_GE(context->LastFrameStats().textureUploads, 1);
  t->SetText("\u0633\u0644\u0627\u0645");
  Frame();
  EXPECT_EQ(context->LastFrameStats().textureUploads, 0) << "every glyph was already in the atlas";
}

TEST_F(TextTest, PreferredWidthGrowsWithTheText) {
  engine::Text* a = Label("\u06F1", 60);
  engine::Text* b = engine::ui::CreateText(canvas, "b", "\u06F1\u06F1\u06F1\u06F1", 60);
  EXPECT_GT(a->PreferredWidth(), 0);
  EXPECT_GT(b->PreferredWidth(), 3 * a->PreferredWidth());
  EXPECT_GT(a->PreferredHeight(), 30);
}

TEST_F(TextTest, EmptyTextZeroRectangleAndMissingFontDrawNothing) {
  engine::log::CaptureSink logs;
  Label("");
  engine::Text* zero = Label("\u06F1\u06F2");
  engine::ui::RectOf(zero->GetNode())->SetSize({0, 0});
  engine::Text* noFont = Label("\u06F1\u06F2");
  noFont->font = "No Such Family Anywhere";
  engine::Text* nan = Label("\u06F1\u06F2");
  nan->GetNode()->transform.localPosition.x = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 3; ++i) {
    engine::Pixels p = Frame();
    for (int y = 0; y < p.height; y += 7)
      for (int x = 0; x < p.width; x += 3) ASSERT_EQ(p.At(x, y).r, 0) << x << "," << y;
  }
  EXPECT_EQ(logs.Count(engine::log::Level::Error, "No Such Family Anywhere"), 1);
}

}  // namespace
