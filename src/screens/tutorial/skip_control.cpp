/*
 * Lets the player leave the walkthrough early, after a confirmation. BuildSkipControl makes the
 * button and the pop-up and fills the component's fields; Start then ties the buttons to Ask,
 * Confirm and Cancel. Ask opens the pop-up, Cancel closes it, and Confirm hides both and calls the
 * manager's Finish, so the ending itself stays in the manager.
 */
#include "screens/tutorial/skip_control.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "screens/tutorial/tuturial_manager.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::tutorial {

void SkipControl::Start() {
  if (skipButton) skipButton->onClick.AddListener([this] { Ask(); });
  if (confirmButton) confirmButton->onClick.AddListener([this] { Confirm(); });
  if (cancelButton) cancelButton->onClick.AddListener([this] { Cancel(); });
  if (closeButton) {
    // MakePopup may have given its close button a listener; clearing first leaves Cancel as the
    // one response.
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener([this] { Cancel(); });
  }
}

void SkipControl::Ask() {
  // Once the walkthrough has ended there is nothing left to skip, so the pop-up must not open.
  if (!manager || manager->Ended()) return;
  theme::OpenPopup(confirm);
}

void SkipControl::Confirm() {
  if (confirm) confirm->SetActive(false);
  // Hidden before Finish, so the question cannot be asked again from this button while the
  // walkthrough ends.
  if (skipButton) skipButton->GetNode()->SetActive(false);
  if (manager) manager->Finish();
}

void SkipControl::Cancel() { theme::ClosePopup(confirm); }

SkipControl* BuildSkipControl(engine::Node* canvas, TuturialManager* manager) {
  // "رد کردن آموزش"
  engine::Button* skip =
      theme::MakeButton(canvas, "skipButton", "\u0631\u062F \u06A9\u0631\u062F\u0646 \u0622\u0645\u0648\u0632\u0634",
                        theme::ButtonKind::Quiet, {-330, 585}, {320, 96});
  // "آموزش را رد می‌کنید؟"
  theme::Popup popup = theme::MakePopup(
      canvas, "skipConfirm",
      "\u0622\u0645\u0648\u0632\u0634 \u0631\u0627 \u0631\u062F \u0645\u06CC\u200C\u06A9\u0646\u06CC\u062F\u061F",
      {900, 620});
  // "بعداً هم می‌توانید با بازی کردن یاد بگیرید. مستقیم بریم سراغ
  // بازی؟"
  theme::MakeLabel(
      popup.card, "Body",
      "\u0628\u0639\u062F\u0627\u064B \u0647\u0645 \u0645\u06CC\u200C\u062A\u0648\u0627\u0646\u06CC\u062F "
      "\u0628\u0627 \u0628\u0627\u0632\u06CC \u06A9\u0631\u062F\u0646 \u06CC\u0627\u062F "
      "\u0628\u06AF\u06CC\u0631\u06CC\u062F. \u0645\u0633\u062A\u0642\u06CC\u0645 \u0628\u0631\u06CC\u0645 "
      "\u0633\u0631\u0627\u063A \u0628\u0627\u0632\u06CC\u061F",
      theme::BodySize, {0, 40}, {780, 200}, theme::Ink, engine::TextAnchor::MiddleCenter);
  // "بله، رد کن" / "ادامهٔ آموزش"
  engine::Button* yes =
      theme::MakeButton(popup.card, "skipConfirmButton", "\u0628\u0644\u0647\u060C \u0631\u062F \u06A9\u0646",
                        theme::ButtonKind::Primary, {200, -190}, {360, 120});
  engine::Button* no = theme::MakeButton(popup.card, "skipCancelButton",
                                         "\u0627\u062F\u0627\u0645\u0647\u0654 \u0622\u0645\u0648\u0632\u0634",
                                         theme::ButtonKind::Secondary, {-200, -190}, {360, 120});
  auto* control = canvas->AddComponent<SkipControl>();
  // The fields must be set before Start runs, since it adds no listener for a button that is still
  // null and does not look again.
  control->manager = manager;
  control->skipButton = skip;
  control->confirm = popup.root;
  control->confirmButton = yes;
  control->cancelButton = no;
  control->closeButton = popup.close;
  // Keeps presses on the button or the pop-up from counting as walkthrough presses; the assignment
  // replaces the whole list.
  if (manager) manager->pressExclusions = {skip->GetNode(), popup.root};
  return control;
}

}  // namespace Tarkamon::tutorial
