/*
 * Builds the page body and the scroll list out of engine UI components, and passes numbers, events
 * and messages on to the formatting, analytics, feedback and error services.
 */
#include "screens/menu/scroll/page_frame.hpp"

#include "engine/analytics/primary_service.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/ui_factory.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace Tarkamon::menu {

// The upper offset is negative because it is measured from the page's top edge: a page 1920 units
// tall leaves a body of 1920 - 210 - 432 = 1278.
engine::Node* MakePageBody(engine::Node* page, std::string name) {
  return engine::ui::CreateStretched(page, std::move(name), {0, kBottomBarRoom}, {0, -kTopBarRoom});
}

ScrollList MakeScrollList(engine::Node* parent, std::string name, engine::Vec2 offsetMin, engine::Vec2 offsetMax) {
  ScrollList list;
  list.root = engine::ui::CreateStretched(parent, std::move(name), offsetMin, offsetMax);
  list.root->AddComponent<engine::RectMask2D>();
  list.scroll = list.root->AddComponent<engine::ScrollRect>();
  list.content = list.root->AddChild("content");
  auto* content = list.content->AddComponent<engine::RectTransform>();
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  // The content hangs from the viewport's top edge at full width and starts with no height;
  // whoever fills the list has to set the height, or there is nothing to scroll.
  content->SetSizeDelta({0, 0});
  content->SetAnchoredPosition({0, 0});
  list.scroll->content = content;
  list.scroll->viewport = list.root->GetComponent<engine::RectTransform>();
  list.scroll->horizontal = false;
  list.scroll->vertical = true;
  list.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  return list;
}

std::string Amount(long long value) { return RTLNumberFormatter::Format(static_cast<std::int64_t>(value)); }

std::string PlainDigits(long long value) { return PersianTextUtility::ToPersianNumbers(std::to_string(value)); }

void SendDesignEvent(const std::string& name) { engine::analytics::PrimaryService::Instance().DesignEvent(name); }

void ShowFloatingText(const std::string& id) { feedback::ShowHoverText(id); }

void ShowMessage(const std::string& message) {
  engine::log::Info("[Shop] {}", message);
  // The scene may have no error panel; the log line above is then the only trace of the message.
  if (ErrorPanel* panel = ErrorPanel::Instance()) panel->ShowError(message);
}

}  // namespace Tarkamon::menu
