/*
 * Builds the node trees of the question pop-up and the hint pop-up in code and hands their parts
 * to the panel components as pointers. Both builders start from theme::MakePopup, attach the panel
 * component to the popup's root and then fill its public fields. Positions are offsets from the
 * centre of the parent, with y growing upwards. Siblings created later are drawn over earlier
 * ones, so the order of creation matters wherever parts overlap.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/panels/answer_option.hpp"
#include "screens/match/panels/game_hint_panel.hpp"
#include "screens/match/panels/game_question_panel.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/panel_builders.hpp"
#include "ui/art/art.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/widgets.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon::scene::builders {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::TextAnchor;
using engine::Vec2;

// A height of 1400 makes the card run from y = 700 down to -700. The rows in BuildQuestionPanel
// are measured from these edges, so a new height changes the gap between the options and the
// bottom buttons.
constexpr Vec2 kCard{1000, 1400};
constexpr Vec2 kOption{880, 132};
constexpr int kOptions = 4;

// The sprite is only 128 by 128 but fills an option of 880 by 132. That works because the option's
// image is Sliced, which stretches the middle and keeps the rounded corners in shape.
engine::SpritePtr OptionSprite(engine::Color fill, engine::Color stroke) {
  return art::RoundedRect(128, 128, theme::ButtonRadius, fill, stroke, 5);
}

engine::Image* Icon(Node* parent, const char* name, engine::SpritePtr sprite, Vec2 at, float size) {
  return theme::MakePicture(parent, name, std::move(sprite), at, {size, size});
}

// Builds one answer row. index counts from 0 while the node name and the badge show index + 1, so
// index 0 gives "AnswerOption1" and the Persian digit for 1. Across the row the verdict icon spans
// x -416 to -340, the text -320 to 300 and the badge 350 to 414, so a wider text would run into
// one of them.
AnswerOption* Option(Node* parent, int index, float y) {
  Node* node = ui::CreateRect(parent, "AnswerOption" + std::to_string(index + 1), {0, y}, kOption);
  auto* image = node->AddComponent<engine::Image>();
  image->type = engine::Image::Type::Sliced;
  auto* button = node->AddComponent<engine::Button>();
  // A settled option keeps its verdict colours: only a light veil marks it as no longer clickable.
  button->colors.disabledColor = {0.94f, 0.94f, 0.94f, 1};
  auto* option = node->AddComponent<AnswerOption>();
  option->defaultColor = OptionSprite(theme::SurfaceSunken, {0.78f, 0.74f, 0.68f, 1});
  option->selectedColor = OptionSprite({0.86f, 0.91f, 1, 1}, theme::PlayerSide);
  option->correctColor = OptionSprite({0.85f, 0.95f, 0.87f, 1}, theme::Right);
  option->wrongColor = OptionSprite({0.99f, 0.87f, 0.86f, 1}, theme::Wrong);
  option->correctIcon = match_art::Tick();
  option->wrongIcon = match_art::Cross();
  image->sprite = option->defaultColor;
  option->button = button;
  // The key that chooses it on a desktop, in a small badge on the reading side.
  engine::Image* badge = ui::CreateImage(node, "KeyBadge", theme::Secondary, {kOption.x / 2 - 58, 0}, {64, 64});
  // The circle is drawn white so that the image's own colour, theme::Secondary, tints it.
  badge->sprite = art::Circle(64, {1, 1, 1, 1});
  badge->raycastTarget = false;
  theme::MakeLabel(badge->GetNode(), "Key", RTLNumberFormatter::ToPersianDigits(std::to_string(index + 1)),
                   theme::CaptionSize, {0, 2}, {64, 64}, theme::OnAction, TextAnchor::MiddleCenter);
  option->answerText = theme::MakeFittedLabel(node, "Text", "", theme::BodySize, {-10, 2}, {620, 112}, theme::Ink,
                                              TextAnchor::MiddleCenter);
  // The tick is just a starting picture on a hidden icon; correctIcon and wrongIcon carry the two
  // real choices.
  option->verdictIcon = Icon(node, "Verdict", match_art::Tick(), {-kOption.x / 2 + 62, 0}, 76);
  option->verdictIcon->GetNode()->SetActive(false);
  return option;
}

// Rearranges a standard theme button so that the icon stands above the label. In the 150 high
// button the icon spans y -6 to 58 and the label -64 to -8, so they barely clear each other.
engine::Button* ActionButton(Node* parent, const char* name, const std::string& label, engine::SpritePtr icon, float x,
                             theme::ButtonKind kind = theme::ButtonKind::Secondary) {
  engine::Button* b = theme::MakeButton(parent, name, label, kind, {x, 0}, {216, 150});
  engine::Text* text = theme::ButtonLabel(b);
  ui::RectOf(text->GetNode())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -36}, {196, 56});
  text->fontSize = theme::CaptionSize;
  engine::Image* picture = Icon(b->GetNode(), "Icon", std::move(icon), {0, 26}, 64);
  if (kind == theme::ButtonKind::Quiet) picture->color = theme::Secondary;
  return b;
}

}  // namespace

Game_QuestionPanel* BuildQuestionPanel(Node* parent) {
  theme::Popup popup = theme::MakePopup(parent, "Game_QuestionPanel", "", kCard);
  auto* panel = popup.root->AddComponent<Game_QuestionPanel>();
  panel->IsPopUp = true;
  // The popup's own close button is hidden, as this panel gets returnButton and exitButton
  // instead.
  popup.close->GetNode()->SetActive(false);
  ui::RectOf(popup.card)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, kCard);
  Node* card = popup.card;
  const float top = kCard.y / 2;

  // Topic and difficulty with its points.
  panel->topicText = popup.title;
  // The popup was made with an empty title, and its title label is reused for the topic.
  panel->topicText->color = theme::Secondary;
  engine::Image* strip = ui::CreateImage(card, "DifficultyStrip", theme::SurfaceSunken, {0, top - 200}, {880, 96});
  strip->sprite = art::RoundedRect(96, 96, 24, {1, 1, 1, 1});
  strip->type = engine::Image::Type::Sliced;
  Node* difficulty = ui::CreateRect(card, "difficultyPanel", {260, top - 200}, {300, 80});
  // The three groups share one position, so only one at a time can be read. Level 3 has stars at x
  // 100, 30 and -40: they are laid from the right.
  for (int level = 1; level <= 3; ++level) {
    Node* stars = ui::CreateRect(difficulty, "Level" + std::to_string(level), {0, 0}, {300, 80});
    for (int s = 0; s < level; ++s) Icon(stars, "Star", match_art::Star(), {100.f - 70.f * s, 0}, 60);
  }
  panel->difficultyPanel = difficulty;
  panel->winPointText = theme::MakeLabel(card, "winPointText", "", theme::BodySize, {-120, top - 200}, {200, 80},
                                         theme::Right, TextAnchor::MiddleCenter);
  panel->losePointText = theme::MakeLabel(card, "losePointText", "", theme::BodySize, {-320, top - 200}, {200, 80},
                                          theme::Wrong, TextAnchor::MiddleCenter);

  // The question.
  Node* textPanel = ui::CreateRect(card, "questionTextPanel", {0, top - 400}, {880, 280});
  panel->questionTextPanel = textPanel;
  panel->questionText = theme::MakeLabel(textPanel, "questionText", "", theme::BodySize + 4, {0, 0}, {880, 280},
                                         theme::Ink, TextAnchor::MiddleCenter);

  // The options, first at the top.
  for (int i = 0; i < kOptions; ++i) panel->answerOptions.push_back(Option(card, i, top - 620 - 152.f * i));
  // The veil has the size of one option, and its spinner sits at the same x, -378, as an option's
  // verdict icon. It is built at the card's centre, which is no option's row, and after the
  // options so that it draws over them.
  Node* waiting = ui::CreateRect(card, "optionLoadingPanel", {0, 0}, kOption);
  engine::Image* veil = waiting->AddComponent<engine::Image>();
  veil->sprite = art::RoundedRect(128, 128, theme::ButtonRadius, {0.06f, 0.1f, 0.13f, 0.35f});
  veil->type = engine::Image::Type::Sliced;
  veil->raycastTarget = false;
  Icon(waiting, "Spinner", match_art::Spinner(), {-kOption.x / 2 + 62, 0}, 72);
  waiting->SetActive(false);
  panel->optionLoadingPanel = waiting;

  // Before the answer: hint, removal, retreat, report.
  Node* before = ui::CreateRect(card, "beforeAnswerPanel", {0, -top + 130}, {900, 150});
  // The buttons are 216 wide and 224 apart, which leaves 8 between them. The figures in the labels
  // are fixed text, not read from a setting.
  panel->hintButton = ActionButton(before, "hintButton", "راهنما ۱۰", match_art::Bulb(), 336);
  panel->removeOptionsButton = ActionButton(before, "removeOptionsButton", "حذف ۲۰", match_art::Scissors(), 112);
  panel->returnButton = ActionButton(before, "returnButton", "عقب‌نشینی", match_art::Retreat(), -112,
                                     theme::ButtonKind::Primary);
  panel->reportButton =
      ActionButton(before, "reportButton", "گزارش", match_art::Flagged(), -336, theme::ButtonKind::Quiet);
  panel->beforeAnswerPanel = before;

  // After the answer: the closing countdown and a button to close at once.
  Node* after = ui::CreateRect(card, "afterAnswerPanel", {0, -top + 130}, {900, 150});
  engine::Image* track = ui::CreateImage(after, "CloseTrack", theme::SurfaceSunken, {130, 0}, {600, 28});
  track->sprite = art::RoundedRect(64, 28, 14, {1, 1, 1, 1});
  track->type = engine::Image::Type::Sliced;
  // The bar is 8 units smaller than its track each way, which leaves a rim of 4 all round, and it
  // is created second so that it lies on top.
  panel->closePanelLoading = ui::CreateImage(after, "closePanelLoading", theme::Secondary, {130, 0}, {592, 20});
  panel->closePanelLoading->type = engine::Image::Type::Filled;
  panel->closePanelLoading->fillMethod = engine::Image::FillMethod::Horizontal;
  panel->closePanelLoading->fillOrigin = 1;
  panel->exitButton = theme::MakeButton(after, "exitButton", "بستن", theme::ButtonKind::Primary, {-320, 0}, {240, 130});
  after->SetActive(false);
  panel->afterAnswerPanel = after;
  return panel;
}

Game_HintPanel* BuildHintPanel(Node* parent) {
  theme::Popup popup = theme::MakePopup(parent, "Game_HintPanel", "راهنما", {880, 720});
  auto* panel = popup.root->AddComponent<Game_HintPanel>();
  panel->IsPopUp = true;
  // Whatever listeners the button already has are dropped first, so a click does nothing but close
  // this view.
  popup.close->onClick.RemoveAllListeners();
  popup.close->onClick.AddListener([] {
    if (auto* controller = UiController::Instance()) controller->CloseView<Game_HintPanel>();
  });
  Icon(popup.card, "Bulb", match_art::Bulb(), {0, 130}, 96);
  // The bulb on the paper card needs a dark disc behind it to read.
  Node* bulb = popup.card->Find("Bulb");
  engine::Image* disc = ui::CreateImage(popup.card, "BulbDisc", theme::Secondary, {0, 130}, {130, 130});
  disc->sprite = art::Circle(130, {1, 1, 1, 1});
  disc->raycastTarget = false;
  // The disc was created after the bulb and would cover it; moving the bulb to the end of the
  // children puts it back on top.
  bulb->SetAsLastSibling();
  panel->hintText = theme::MakeLabel(popup.card, "hintText", "", theme::BodySize, {0, -60}, {780, 200}, theme::Ink,
                                     TextAnchor::MiddleCenter);
  // Its click is wired in Game_HintPanel::Initialize, not here.
  panel->returnButton =
      theme::MakeButton(popup.card, "returnButton", "فهمیدم", theme::ButtonKind::Primary, {0, -250}, {420, 130});
  return panel;
}

}  // namespace Tarkamon::scene::builders
