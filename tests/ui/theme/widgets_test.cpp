#include "ui/theme/widgets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "ui/theme/fit_text.hpp"

namespace {

using namespace Tarkamon;

class ThemeWidgets : public ui_test::UiFixture {};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ThemeWidgets, FittedLabelKeepsShrinksOrCutsToStayInItsBox) {
  // "علی" is short; twelve of "محمدرضا" shrink; sixty cannot fit even at the smallest size.
  struct Case {
    std::string text;
    bool shrunk;
    bool cut;
  } cases[] = {{"\u0639\u0644\u06CC", false, false},
               {Repeat("\u0645\u062D\u0645\u062F\u0631\u0636\u0627 ", 4), true, false},
               {Repeat("\u0645\u062D\u0645\u062F\u0631\u0636\u0627 ", 60), true, true}};
  for (const auto& c : cases) {
    engine::Text* label = theme::MakeFittedLabel(canvas, "Name", c.text, theme::BodySize, {}, {520, 80});
    Frame();
    EXPECT_LE(label->PreferredWidth(), 520.f) << c.text;
    EXPECT_GE(label->fontSize, theme::MinimumTextSize);
    EXPECT_EQ(label->fontSize < theme::BodySize, c.shrunk) << c.text;
    EXPECT_EQ(label->GetText().ends_with("\u2026"), c.cut) << c.text;
    EXPECT_EQ(label->GetNode()->GetComponent<theme::FitText>()->FullText(), c.text);
    engine::Destroy(label->GetNode());
    Frame();
  }
}

TEST_F(ThemeWidgets, FittedLabelRefitsWhenItsBoxWidens) {
  const std::string name = Repeat("\u0645\u062D\u0645\u062F\u0631\u0636\u0627 ", 4);
  engine::Text* label = theme::MakeFittedLabel(canvas, "Name", name, theme::BodySize, {}, {300, 80});
  Frame();
  ASSERT_LT(label->fontSize, theme::BodySize);
  label->Rect()->SetSize({2000, 80});
  Frame();
  EXPECT_EQ(label->fontSize, theme::BodySize);
  EXPECT_EQ(label->GetText(), name);
}

TEST_F(ThemeWidgets, PopupOpensWithItsAnimationAndClosesFromItsCloseButton) {
  theme::Popup popup = theme::MakePopup(canvas, "Settings", "\u062A\u0646\u0638\u06CC\u0645\u0627\u062A", {900, 900});
  EXPECT_FALSE(popup.root->ActiveSelf());
  theme::OpenPopup(popup.root);
  auto* group = popup.root->GetComponent<engine::CanvasGroup>();
  harness.RunSeconds(theme::PopupOpen + 0.05);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_NEAR(popup.card->transform.localScale.x, 1, 1e-3);
  popup.close->Press();
  harness.RunSeconds(theme::PopupClose + 0.05);
  EXPECT_FALSE(popup.root->ActiveSelf());
}

TEST_F(ThemeWidgets, ProgressBarClampsAndIgnoresNonNumbers) {
  theme::ProgressBar* bar = theme::MakeProgressBar(canvas, "Bar", {}, {600, 60});
  const float cases[][2] = {{0.4f, 0.4f}, {-1, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    bar->SetProgress(c[0]);
    EXPECT_FLOAT_EQ(bar->Progress(), c[1]);
  }
}

TEST_F(ThemeWidgets, DisabledButtonDoesNotRespond) {
  engine::Button* button = theme::MakeButton(canvas, "Play", "\u0628\u0627\u0632\u06CC");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  theme::SetButtonEnabled(button, false);
  button->Press();
  theme::SetButtonEnabled(button, true);
  button->Press();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
