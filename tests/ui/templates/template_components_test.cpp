#include "ui/templates/template_components.hpp"

#include <gtest/gtest.h>

#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "ui/motion/sprite_sheet_player.hpp"

namespace {

class TemplateComponentsTest : public ::testing::Test {
 protected:
  TemplateComponentsTest() { Tarkamon::templates::InstallTemplateComponents(); }
  ~TemplateComponentsTest() override { engine::content::SetTemplateComponentBuilder({}); }

  static std::shared_ptr<engine::content::Template> Flag() {
    engine::content::TemplateNode root;
    root.name = "flag";
    root.position = {10, 20, 0};
    root.sprite = engine::MakeSprite(engine::SolidTexture(64, 32, {255, 0, 0, 255}));
    root.sortingOrder = 7;
    engine::content::TemplateNode label;
    label.name = "label";
    label.text = "\u06F1";
    label.size = {100, 50};
    engine::content::TemplateNode sheet;
    sheet.name = "sheet";
    sheet.frames = {root.sprite, root.sprite};
    root.children = {label, sheet};
    return std::make_shared<engine::content::Template>(root);
  }

  testing_support::EngineHarness harness;
};

TEST_F(TemplateComponentsTest, UnderAnInterfaceRectangleATemplateBecomesInterface) {
  engine::Node* canvas = engine::ui::CreateCanvas();
  engine::Node* flag = Tarkamon::templates::FromContent(Flag()).Instantiate(canvas);
  ASSERT_NE(flag->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(engine::ui::RectOf(flag)->Size(), (engine::Vec2{64, 32})) << "the sprite's own size";
  EXPECT_EQ(engine::ui::RectOf(flag)->AnchoredPosition(), (engine::Vec2{10, 20}));
  engine::Node* label = flag->Find("label");
  ASSERT_NE(label->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(engine::ui::RectOf(label)->Size(), (engine::Vec2{100, 50}));
  EXPECT_NE(flag->Find("sheet")->GetComponent<Tarkamon::SpriteSheetPlayer>(), nullptr);
}

TEST_F(TemplateComponentsTest, ElsewhereItBecomesAWorldSprite) {
  engine::Node* map = engine::CreateNode("map");
  engine::Node* flag = Tarkamon::templates::FromContent(Flag()).Instantiate(map);
  auto* sprite = flag->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sortingOrder, 7);
  EXPECT_EQ(flag->GetComponent<engine::RectTransform>(), nullptr);
  EXPECT_EQ(flag->transform.localPosition, (engine::Vec3{10, 20, 0}));
}

}  // namespace
