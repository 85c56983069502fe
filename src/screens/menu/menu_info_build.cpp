// The menu's information pages: the rules, the credits (the people behind the game, by role) with the licence list
// one tap further, and the news. Each long text scrolls inside its card.
#include <algorithm>
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/menu/info/info_pages.hpp"
#include "screens/menu/info/scroll_cue.hpp"
#include "screens/menu/menu_art.hpp"
#include "screens/menu/menu_build.hpp"
#include "screens/menu/menu_popup_view.hpp"
#include "screens/menu/menu_texts.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::menu::build {
namespace {

using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

constexpr Vec2 kPageCard{940, 1640};
constexpr float kButtonsY = -700;
constexpr float kSidePadding = 20;

// A scrolling viewport inside a pop-up card; returns the content node, stretched across and hung from the top.
Node* ScrollArea(Node* card, Vec2 position, Vec2 size) {
  Node* viewport = ui::CreateRect(card, "Scroll", position, size);
  viewport->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  viewport->AddComponent<engine::RectMask2D>();
  Node* content = ui::CreateRect(viewport, "Content");
  ui::RectOf(content)->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {size.x, size.y});
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->content = ui::RectOf(content);
  scroll->vertical = true;
  scroll->horizontal = false;

  // The cue, over the text: a bar on the left edge (lines start on the right) and the fade with its arrow.
  auto* cue = viewport->AddComponent<ScrollCue>();
  cue->scroll = scroll;
  cue->track =
      ui::CreateImage(viewport, "ScrollBar", theme::SurfaceSunken, {-size.x / 2 + 6, 0}, {8, size.y - 16})->GetNode();
  cue->track->GetComponent<engine::Image>()->raycastTarget = false;
  engine::Image* thumb = ui::CreateImage(cue->track, "Thumb", theme::Secondary);
  thumb->raycastTarget = false;
  cue->thumb = ui::RectOf(thumb->GetNode());
  cue->thumb->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {8, size.y});
  Node* below = ui::CreateRect(viewport, "MoreBelow", {0, 0}, {size.x, 140});
  ui::RectOf(below)->Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {size.x, 140});
  engine::Image* fade = ui::CreateImage(below, "Fade", {1, 1, 1, 1});
  ui::RectOf(fade->GetNode())->Stretch();
  fade->sprite = menu_art::PaperFade();
  fade->raycastTarget = false;
  engine::Image* arrow = ui::CreateImage(below, "Arrow", {1, 1, 1, 1}, {0, -24}, {72, 72});
  arrow->sprite = menu_art::MoreBelowArrow();
  arrow->raycastTarget = false;
  cue->moreBelow = below;
  return content;
}

// A wrapped label hung at `top` (measured down from the content's top edge); returns where the next one starts.
float Paragraph(Node* content, std::string name, std::string_view text, int size, engine::Color colour, float top,
                float width, engine::TextAnchor anchor = engine::TextAnchor::UpperRight) {
  engine::Text* label = theme::MakeLabel(content, std::move(name), text, size, {0, 0}, {width, 100}, colour, anchor);
  label->GetNode()->SetActive(true);
  auto* rect = ui::RectOf(label->GetNode());
  const float height = label->PreferredHeight();
  rect->Place({0.5f, 1}, {0.5f, 1}, {0, -top}, {width, height});
  return top + height;
}

// The content box follows its text so the page scrolls exactly as far as the text reaches.
void FitContent(Node* content, float height, Vec2 viewport) {
  ui::RectOf(content)->SetSizeDelta({viewport.x, std::max(viewport.y, height)});
}

void TextPage(Node* card, std::string_view text, Vec2 position, Vec2 size) {
  Node* content = ScrollArea(card, position, size);
  const float end = Paragraph(content, "Text", text, theme::CaptionSize + 4, theme::Ink, 0, size.x - 2 * kSidePadding);
  FitContent(content, end + 40, size);
}

// The credits: a line of thanks, then each role in the muted caption over who did it in body type.
void CreditsPage(Node* card, Vec2 position, Vec2 size) {
  Node* content = ScrollArea(card, position, size);
  const float width = size.x - 2 * kSidePadding;
  const auto centre = engine::TextAnchor::UpperCenter;
  float y = Paragraph(content, "Intro", texts::kCreditsIntro, theme::BodySize, theme::Ink, 0, width, centre) + 48;
  int i = 0;
  for (const texts::CreditLine& line : texts::kCredits) {
    const std::string n = std::to_string(i++);
    y = Paragraph(content, "Role" + n, line.role, theme::CaptionSize, theme::InkMuted, y, width, centre) + 4;
    y = Paragraph(content, "Who" + n, line.who, theme::BodySize, theme::Secondary, y, width, centre) + 40;
  }
  y = Paragraph(content, "Thanks", texts::kCreditsThanks, theme::BodySize, theme::Primary, y + 8, width, centre);
  FitContent(content, y + 40, size);
}

engine::Button* Bottom(Node* card, std::string name, std::string_view label, float x, float width,
                       theme::ButtonKind kind) {
  return theme::MakeButton(card, std::move(name), label, kind, {x, kButtonsY}, {width, 130});
}

}  // namespace

void InfoPages(Node* canvas) {
  theme::Popup f;

  auto* rules = PopUpView<Menu_RulePage>(canvas, "Menu_RulePage", "قوانین بازی", kPageCard, f);
  TextPage(f.card, texts::kRules, {0, -30}, {860, 1180});
  rules->closeButton = f.close;
  rules->closePanel = Bottom(f.card, "closePanel", "متوجه شدم", 0, 720, theme::ButtonKind::Primary);

  // The licences sit one tap behind the people: the close button on the right, where reading starts.
  auto* credits = PopUpView<Menu_CreatorPage>(canvas, "Menu_CreatorPage", "سازندگان", kPageCard, f);
  CreditsPage(f.card, {0, -30}, {860, 1180});
  credits->closeButton = f.close;
  credits->closePanel = Bottom(f.card, "closePanel", "بستن", 195, 370, theme::ButtonKind::Primary);
  credits->licencesButton = Bottom(f.card, "licencesButton", "مجوزها", -195, 370, theme::ButtonKind::Secondary);

  // Built after the credits, so it draws over them when it opens from there.
  auto* licences = PopUpView<Menu_LicencePage>(canvas, "Menu_LicencePage", "مجوزها", kPageCard, f);
  TextPage(f.card, texts::kLicences, {0, -30}, {860, 1180});
  licences->closeButton = f.close;
  licences->closePanel = Bottom(f.card, "closePanel", "بازگشت", 0, 720, theme::ButtonKind::Quiet);

  auto* news = PopUpView<Menu_News>(canvas, "Menu_News", "تازه‌ها", {900, 1100}, f);
  TextPage(f.card, texts::kNews, {0, -30}, {820, 700});
  news->exitButton = f.close;
  news->returnButton =
      theme::MakeButton(f.card, "returnButton", "بازگشت", theme::ButtonKind::Quiet, {0, -450}, {720, 130});
}

}  // namespace Tarkamon::menu::build
