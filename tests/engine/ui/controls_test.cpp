#include <gtest/gtest.h>

#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::Input;
using engine::Vec2;

class ControlsTest : public ui_test::UiFixture {
 protected:
  ControlsTest() { engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>(); }
  void Tap(Vec2 p) {
    Input::QueueMouseButton(0, true, p);
    harness.Step();
    Input::QueueMouseButton(0, false, p);
    harness.Step();
  }
};

TEST_F(ControlsTest, ButtonClicksOnlyWhileInteractableAndItsGroupsAllowIt) {
  engine::Node* group = engine::ui::CreateRect(canvas, "group", {0, 0}, {1080, 1920});
  auto* cg = group->AddComponent<engine::CanvasGroup>();
  engine::Button* b = engine::ui::CreateButton(group, "b", {1, 1, 1, 1}, {0, 0}, {200, 100});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  b->interactable = true;
  cg->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  cg->interactable = true;
  cg->blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  cg->blocksRaycasts = true;
  Tap({540, 700});  // outside
  EXPECT_EQ(clicks, 1);
  b->onClick.RemoveAllListeners();
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->onClick.ListenerCount(), 0u);
}

TEST_F(ControlsTest, ButtonTintsItsImageWhenPressedAndDisabled) {
  engine::Button* b = engine::ui::CreateButton(canvas, "b", {1, 1, 1, 1}, {0, 0}, {200, 100});
  auto* image = b->GetComponent<engine::Image>();
  Input::QueueMouseButton(0, true, {540, 960});
  harness.Step();
  harness.Step();
  EXPECT_LT(image->tint.r, 1);
  Input::QueueMouseButton(0, false, {540, 960});
  harness.Step();
  harness.Step();
  EXPECT_EQ(image->tint.r, 1);
  b->interactable = false;
  harness.Step();
  EXPECT_LT(image->tint.a, 1);
}

TEST_F(ControlsTest, SliderFollowsThePointerAndReportsChanges) {
  engine::Node* s = engine::ui::CreateRect(canvas, "slider", {0, 0}, {400, 60});  // x 340…740
  s->AddComponent<engine::Image>();
  auto* slider = s->AddComponent<engine::Slider>();
  engine::Node* area = engine::ui::CreateStretched(s, "area");
  slider->fillRect = engine::ui::RectOf(engine::ui::CreateStretched(area, "fill"));
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  Input::QueueMouseButton(0, true, {440, 960});
  harness.Step();
  EXPECT_EQ(slider->Value(), 3);  // 100 of 400, rounded to a whole number
  Input::QueueMouseMove({700, 960});
  harness.Step();
  EXPECT_EQ(slider->Value(), 9);
  EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.9f);
  Input::QueueMouseButton(0, false, {700, 960});
  harness.Step();
  slider->SetValueWithoutNotify(20);
  EXPECT_EQ(slider->Value(), 10);
  EXPECT_EQ(seen, (std::vector<float>{3, 9}));
}

TEST_F(ControlsTest, InputFieldTakesTypedDigitsUpToItsLimitAndEndsOnAPressElsewhere) {
  engine::Node* f = engine::ui::CreateRect(canvas, "field", {0, 0}, {600, 100});
  f->AddComponent<engine::Image>();
  engine::Text* label = engine::ui::CreateText(f, "text", "", 40);
  auto* field = f->AddComponent<engine::InputField>();
  field->textComponent = label;
  field->contentType = engine::InputField::ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  Tap({540, 960});
  ASSERT_TRUE(field->IsFocused());
  Input::QueueText("1a\u06F2");  // a letter is refused, a Persian two is a digit
  harness.Step();
  EXPECT_EQ(field->GetText(), "1\u06F2");
  Input::QueueText("345");
  harness.Step();
  EXPECT_EQ(field->GetText(), "1\u06F234");
  Input::QueueKey(engine::Key::Backspace);
  harness.Step();
  EXPECT_EQ(field->GetText(), "1\u06F23");
  EXPECT_EQ(label->GetText().substr(0, field->GetText().size()), field->GetText());
  Tap({540, 200});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, "1\u06F23");
  EXPECT_EQ(label->GetText(), "1\u06F23");
}

}  // namespace
