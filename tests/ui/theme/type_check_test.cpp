#include "ui/theme/type_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_factory.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "ui/theme/widgets.hpp"

namespace {

using namespace Tarkamon;

class TypeCheck : public ui_test::UiFixture {};

TEST_F(TypeCheck, FindsTheLabelsAPlayerWouldSquintAtAndOnlyThose) {
  engine::Node* panel = engine::ui::CreateRect(canvas, "Panel", {}, {800, 800});
  theme::MakeLabel(panel, "Body", "متن", theme::BodySize, {0, 200}, {600, 80});
  theme::MakeLabel(panel, "AtTheMinimum", "متن", theme::MinimumTextSize, {0, 100}, {600, 80});
  // The widgets hold a label to the minimum; a size set afterwards (as a screen may) is what is checked.
  theme::MakeLabel(panel, "Tiny", "۰", theme::CaptionSize, {0, 0}, {600, 80})->fontSize = 20;
  // A caption in a tile drawn at half its size reads as 16.
  engine::Node* tile = engine::ui::CreateRect(panel, "Tile", {0, -100}, {200, 200});
  tile->transform.localScale = {0.5f, 0.5f, 1};
  theme::MakeLabel(tile, "Quantity", "۱۲", theme::CaptionSize, {}, {200, 80});
  // Left out: decoration, an inactive label, a faded-out group, an empty label, a transparent one.
  const auto small = [](engine::Node* parent, const char* name, const char* text, engine::Color color = theme::Ink) {
    engine::Text* label = theme::MakeLabel(parent, name, text, theme::CaptionSize, {}, {80, 80}, color);
    label->fontSize = 12;
    return label;
  };
  small(panel, "Ornament", "٭")->GetNode()->AddComponent<theme::DecorativeText>();
  small(panel, "Hidden", "متن")->GetNode()->SetActive(false);
  engine::Node* faded = engine::ui::CreateRect(panel, "Faded", {0, -300}, {200, 80});
  faded->AddComponent<engine::CanvasGroup>()->alpha = 0;
  small(faded, "Text", "متن");
  small(panel, "Empty", " ");
  small(panel, "Clear", "متن", {0, 0, 0, 0});
  Frame();

  const auto found = theme::TextsBelowMinimum(*panel);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0].path.ends_with("Panel/Tiny")) << found[0].path;
  EXPECT_EQ(found[0].text, "۰");
  EXPECT_FLOAT_EQ(found[0].size, 20);
  EXPECT_TRUE(found[1].path.ends_with("Panel/Tile/Quantity")) << found[1].path;
  EXPECT_FLOAT_EQ(found[1].size, theme::CaptionSize * 0.5f);

  panel->SetActive(false);
  EXPECT_TRUE(theme::TextsBelowMinimum(*panel).empty());
}

}  // namespace
