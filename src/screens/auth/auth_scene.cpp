#include "screens/auth/auth_scene.hpp"

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/store/config.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/auth/view_new_verify.hpp"
#include "screens/auth/view_phone_number.hpp"
#include "screens/auth/view_register.hpp"
#include "screens/auth/view_verify.hpp"
#include "screens/auth/view_wait.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::auth {
namespace {

using engine::Node;
using engine::TextAnchor;
using engine::Vec2;
using theme::ButtonKind;

// "تارکامون"
constexpr const char* kGameName = "\u062A\u0627\u0631\u06A9\u0627\u0645\u0648\u0646";
// The back arrow of a right-to-left screen points right.
constexpr const char* kBackGlyph = "\u2192";
constexpr Vec2 kBackPosition{theme::ReferenceWidth / 2 - theme::SafeMargin - theme::MinimumTouch / 2,
                             theme::ReferenceHeight / 2 - theme::SafeMargin - theme::MinimumTouch / 2};

// A full-screen view node with the fade group the view stack animates.
Node* MakeViewNode(Node* canvas, const char* name) {
  Node* node = engine::ui::CreateStretched(canvas, name);
  node->AddComponent<engine::CanvasGroup>();
  return node;
}

engine::Text* Heading(Node* parent, const char* name, const char* text, float y) {
  return theme::MakeFittedLabel(parent, name, text, theme::TitleSize, {0, y}, {900, 130}, theme::OnDark,
                                TextAnchor::MiddleCenter);
}

engine::Text* CardLine(Node* card, const char* name, const char* text, float y, int size = theme::BodySize,
                       engine::Color color = theme::Ink) {
  return theme::MakeFittedLabel(card, name, text, size, {0, y}, {800, 90}, color, TextAnchor::MiddleCenter);
}

// A field of the theme that keeps a long entry on one line, clipped to its box.
engine::InputField* Field(Node* parent, const char* name, const char* placeholder, Vec2 position) {
  engine::InputField* field = theme::MakeInputField(parent, name, placeholder, position, {760, 136});
  if (field->textComponent) field->textComponent->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
  field->GetNode()->AddComponent<engine::RectMask2D>();
  return field;
}

Node* CardOf(Node* view, Vec2 position, Vec2 size) {
  return theme::MakeCard(view, "Card", position, size)->GetNode()->Parent();
}

engine::SpritePtr SpinnerArt() {
  // A ring of six hex dots, brightest at the top, so the swing reads at a glance.
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='240' height='240' viewBox='0 0 240 240'>";
  for (int k = 0; k < 6; ++k) {
    const float a = 3.14159265f / 180.f * (60.f * static_cast<float>(k) - 90.f);
    const float cx = 120 + 80 * std::cos(a), cy = 120 + 80 * std::sin(a);
    svg += "<circle cx='" + std::to_string(cx) + "' cy='" + std::to_string(cy) + "' r='24' fill='" +
           art::Hex(k == 0 ? theme::Primary : theme::Secondary) + "' fill-opacity='" + std::to_string(1.0 - 0.13 * k) +
           "'/>";
  }
  svg += "</svg>";
  return art::FromSvg(svg, "auth-wait-spinner", 2);
}

void BuildRegister(Node* canvas) {
  Node* node = MakeViewNode(canvas, "View_Register");
  auto* view = node->AddComponent<View_Register>();
  Heading(node, "Title", kGameName, 560);
  theme::MakeFittedLabel(node, "Subtitle", "بازی دونفره‌ی فتح سرزمین با پرسش و پاسخ",
                         theme::BodySize, {0, 430}, {900, 90}, theme::OnDark, TextAnchor::MiddleCenter);
  Node* card = CardOf(node, {0, -80}, {920, 720});
  CardLine(card, "Prompt", "برای شروع وارد شوید", 260, theme::HeadingSize);
  view->registerButton =
      theme::MakeButton(card, "registerButton", "ورود با شماره موبایل", ButtonKind::Primary, {0, 100}, {760, 150});
  view->guestButton = theme::MakeButton(card, "guestButton", "ورود مهمان", ButtonKind::Secondary, {0, -80}, {760, 150});
  view->callSupportButton = theme::MakeButton(card, "callSupportButton", "پشتیبانی و پرسش‌ها",
                                              ButtonKind::Quiet, {0, -250}, {560, 120});
}

void BuildPhoneNumber(Node* canvas) {
  Node* node = MakeViewNode(canvas, "View_PhoneNumber");
  auto* view = node->AddComponent<View_PhoneNumber>();
  view->returnButton = theme::MakeIconButton(node, "returnButton", nullptr, kBackPosition, theme::MinimumTouch,
                                             theme::Secondary, kBackGlyph);
  Heading(node, "Title", "ورود با شماره موبایل", 560);
  Node* card = CardOf(node, {0, 0}, {920, 820});
  CardLine(card, "Prompt", "شماره موبایل خود را وارد کنید", 290);
  view->identifierInput = Field(card, "identifierInput", "۰۹۱۲۳۴۵۶۷۸۹", {0, 150});
  view->identifierInput->contentType = engine::InputField::ContentType::IntegerNumber;
  view->invalidHint =
      CardLine(card, "invalidHint", View_PhoneNumber::kInvalidHint, 40, theme::CaptionSize, theme::Wrong);
  view->continueButton =
      theme::MakeButton(card, "continueButton", "دریافت کد", ButtonKind::Primary, {0, -110}, {760, 150});
  view->termofuse =
      theme::MakeButton(card, "termofuse", "قوانین و شرایط استفاده", ButtonKind::Quiet, {0, -290}, {600, 110});
  view->url = engine::config::GetOr("terms_url", engine::config::GetOr("faq_url", ""));
}

// The parts both code views share; `top` is the y of the card's first line.
void BuildCodeParts(CodeView* view, Node* node, Node* card, float top, float continueY) {
  view->returnButton = theme::MakeIconButton(node, "returnButton", nullptr, kBackPosition, theme::MinimumTouch,
                                             theme::Secondary, kBackGlyph);
  CardLine(card, "Prompt", "کد فرستاده‌شده را وارد کنید", top);
  view->verificationCodeInput = Field(card, "verificationCodeInput", "کد ۵ رقمی", {0, top - 140});
  view->verificationCodeInput->contentType = engine::InputField::ContentType::IntegerNumber;
  view->continueButton =
      theme::MakeButton(card, "continueButton", "تایید و ورود", ButtonKind::Primary, {0, continueY}, {760, 150});

  const float resendY = continueY - 170;
  view->timerVerificationBtn = engine::ui::CreateRect(card, "timerVerificationBtn", {0, resendY}, {560, 110});
  theme::MakeLabel(view->timerVerificationBtn, "Caption", "ارسال دوباره تا", theme::CaptionSize, {70, 0}, {380, 100},
                   theme::InkMuted, TextAnchor::MiddleRight);
  view->timerVerificationText =
      theme::MakeLabel(view->timerVerificationBtn, "timerVerificationText", "", theme::HeadingSize, {-170, 0},
                       {200, 100}, theme::Secondary, TextAnchor::MiddleCenter);
  view->resendVerificationBtn =
      theme::MakeButton(card, "resendVerificationBtn", "ارسال دوباره کد", ButtonKind::Quiet, {0, resendY}, {560, 110});
  view->codeFileHint = theme::MakeFittedLabel(node, "codeFileHint", "", theme::BodySize, {0, -860}, {1000, 70},
                                              theme::OnDark, TextAnchor::MiddleCenter);
}

void BuildVerify(Node* canvas) {
  Node* node = MakeViewNode(canvas, "View_Verify");
  auto* view = node->AddComponent<View_Verify>();
  Heading(node, "Title", "کد تایید", 560);
  Node* card = CardOf(node, {0, 0}, {920, 800});
  BuildCodeParts(view, node, card, 290, -80);
}

void BuildNewVerify(Node* canvas) {
  Node* node = MakeViewNode(canvas, "View_NewVerify");
  auto* view = node->AddComponent<View_NewVerify>();
  Heading(node, "Title", "ساخت حساب تازه", 600);
  Node* card = CardOf(node, {0, 0}, {920, 980});
  BuildCodeParts(view, node, card, 380, -170);
  CardLine(card, "NamePrompt", "نام نمایشی (۳ تا ۱۶ حرف)", 110, theme::CaptionSize, theme::InkMuted);
  view->displayNameInput = Field(card, "displayNameInput", "نام نمایشی", {0, 10});
}

void BuildWait(Node* canvas) {
  // A pop-up rests under a holder of its own and moves to the top of the canvas while open; resting directly under
  // the canvas it would go back beneath the background.
  Node* holder = engine::ui::CreateStretched(canvas, "PopUps");
  Node* node = MakeViewNode(holder, "View_Wait");
  auto* scrim = node->AddComponent<engine::Image>();
  scrim->color = theme::Scrim;  // takes every tap while a call runs
  auto* view = node->AddComponent<View_Wait>();
  view->IsPopUp = true;
  Node* card = CardOf(node, {0, 0}, {560, 500});
  engine::Image* icon = engine::ui::CreateImage(card, "loadingIcon", {1, 1, 1, 1}, {0, 50}, {260, 260});
  icon->sprite = SpinnerArt();
  icon->raycastTarget = false;
  view->loadingIcon = icon->GetNode();
  theme::MakeLabel(card, "Caption", "لطفا صبر کنید", theme::BodySize, {0, -170}, {480, 90}, theme::Ink,
                   TextAnchor::MiddleCenter);
}

void Build(engine::Scene&) {
  if (!engine::EventSystem::Current()) engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  Node* canvas = engine::ui::CreateCanvas("Canvas");
  theme::MakeBackground(canvas);
  BuildRegister(canvas);
  BuildPhoneNumber(canvas);
  BuildVerify(canvas);
  BuildNewVerify(canvas);
  BuildWait(canvas);

  // A guest who chose to register a number starts at the phone entry.
  const bool converting = TarkamonClient::IsConvertingGuest();
  canvas->Find("View_Register")->GetComponent<View_Register>()->ActiveOnStart = !converting;
  canvas->Find("View_PhoneNumber")->GetComponent<View_PhoneNumber>()->ActiveOnStart = converting;

  // Created after the views: it finds them when it is made.
  Node* controllerNode = engine::CreateNode("UiController");
  controllerNode->AddComponent<UiController>()->UiCanvas = canvas;
}

}  // namespace

void RegisterAuthScene(engine::Engine& engine) { engine.RegisterScene(flow::kAuthScene, Build); }

}  // namespace Tarkamon::auth
