/*
 * Builds a scrolling overlay of question cards from a match's recording and handles its closing
 * and scrolling. OpenReview reads the file, derives the questions and stacks one card for each,
 * with the layout done once, from the top down. Paragraph and QuestionCard both return the height
 * they used, and the caller adds it to a running offset to place the next piece. The ReviewList
 * component then deals with the button and the keys. Apart from that, the session remembers which
 * file is being replayed, so CurrentMatchRecording can fall back on it when no match is being
 * recorded.
 */
#include "screens/review/review_list.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <string>

#include "content/topics/question_topics.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/session_parts.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "game/record/match_recorder.hpp"
#include "game/record/recording_format.hpp"
#include "ui/layout/key_scroll.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::review {
namespace {

using engine::Node;
using engine::TextAnchor;
using engine::Vec2;
namespace ui = engine::ui;

constexpr float kCardWidth = 940;
constexpr float kGap = 32;

std::string Digits(std::int64_t value) { return RTLNumberFormatter::Format(value); }

// Kept as a part of the session, so the path is shared by the code running in one session. It is
// empty until SetReplayedRecording is called.
struct ReplayedFile {
  std::filesystem::path file;
};

// A label whose height follows its text, placed from the top of its card at y; returns the height used.
float Paragraph(Node* card, const char* name, const std::string& text, int size, float y, engine::Color color) {
  // The 400 is a provisional height; the width is what matters here, since the text wraps to it
  // and PreferredHeight is measured from the result.
  engine::Text* label =
      theme::MakeLabel(card, name, text, size, {0, 0}, {kCardWidth - 80, 400}, color, TextAnchor::UpperRight);
  // At least 1.4 times the font size, so an empty or very short text still takes a line: at size
  // 30 the minimum is 42.
  const float height = std::max(static_cast<float>(size) * 1.4f, label->PreferredHeight() + 8);
  // Anchored to the top centre of the parent. y counts downwards from there, hence the minus sign.
  ui::RectOf(label->GetNode())->Place({0.5f, 1}, {0.5f, 1}, {0, -y}, {kCardWidth - 80, height});
  return height;
}

// One question's card; returns its height.
float QuestionCard(Node* content, std::size_t index, const record::ReviewedQuestion& q, float top) {
  // The height of 100 is a placeholder; the real one is known after all paragraphs are laid out
  // and is set at the end.
  engine::Image* cardImage = theme::MakeCard(content, fmt::format("Question{}", index + 1), {0, 0}, {kCardWidth, 100});
  // The card is the face's parent: the face and its shadow stretch over it.
  Node* card = cardImage->GetNode()->Parent();
  // y is the distance from the card's top to the next paragraph. It starts with a padding of 28,
  // and the same is added at the bottom.
  float y = 28;
  const std::string who = q.ByMe ? "شما" : "حریف";
  y += Paragraph(card, "Heading",
                 fmt::format("سؤال {}، خانهٔ {}، {}{}", Digits(static_cast<std::int64_t>(index) + 1), Digits(q.TileId),
                             who, q.Topic.empty() ? "" : "، " + QuestionTopics::DisplayName(q.Topic)),
                 theme::CaptionSize, y, q.ByMe ? theme::PlayerSide : theme::OpponentSide);
  y += Paragraph(card, "Text", q.Text.empty() ? "(متن سؤال نرسید)" : q.Text, theme::BodySize, y + 8, theme::Ink) + 16;
  for (std::size_t i = 0; i < q.Options.size(); ++i) {
    const std::string& option = q.Options[i];
    // The right option is marked only once the question was answered, so an open question does not
    // give its solution away.
    const bool right = q.Answered && option == q.CorrectAnswer;
    // Choice and right answer are matched by text, removed options by their index in the list, so
    // Options must keep the recorded order.
    const bool chosen = q.Answer && *q.Answer == option;
    const bool removed = std::find(q.RemovedOptions.begin(), q.RemovedOptions.end(), static_cast<std::int32_t>(i)) !=
                         q.RemovedOptions.end();
    // Right takes precedence over chosen. If the player chose the right option, it gets the tick
    // and the right colour, followed by both notes; a wrong choice gets the cross and its own
    // note.
    std::string mark = right ? "✓ " : (chosen ? "✗ " : "• ");
    std::string note;
    if (chosen) note = q.ByMe ? " (پاسخ شما)" : " (پاسخ حریف)";
    if (right) note += " (پاسخ درست)";
    if (removed) note += " (حذف شد)";
    const engine::Color color = right ? theme::Right : (chosen ? theme::Wrong : theme::InkMuted);
    y +=
        Paragraph(card, fmt::format("Option{}", i + 1).c_str(), mark + option + note, theme::CaptionSize + 4, y, color);
  }
  // Covers the cases the option marks cannot show: no answer at all, or a question answered
  // without a known choice, which is reported as wrong. When the choice is known, the marks
  // suffice and no verdict is added.
  if (!q.Answered)
    y += Paragraph(card, "Verdict", "بی‌پاسخ ماند", theme::CaptionSize, y + 8, theme::InkMuted);
  else if (!q.Answer)
    y += Paragraph(card, "Verdict", q.ByMe ? "پاسخ شما نادرست بود" : "پاسخ حریف نادرست بود", theme::CaptionSize, y + 8,
                   theme::Wrong);
  if (!q.Hint.empty()) y += Paragraph(card, "Hint", "راهنما: " + q.Hint, theme::CaptionSize, y + 8, theme::Secondary);
  if (q.Points) {
    // Only a gain gets a plus sign added; zero and losses are shown as the formatter gives them.
    const std::string points = *q.Points > 0 ? "+" + Digits(*q.Points) : Digits(*q.Points);
    y += Paragraph(card, "Points", "امتیاز: " + points, theme::CaptionSize, y + 8, theme::Ink);
  }
  const float height = y + 28;
  ui::RectOf(card)->Place({0.5f, 1}, {0.5f, 1}, {0, -top}, {kCardWidth, height});
  return height;
}

}  // namespace

std::filesystem::path CurrentMatchRecording() {
  // A recording in progress wins over a replayed file, whose path stays in the session after it is
  // set.
  std::filesystem::path live = record::MatchRecorder::CurrentFile();
  return live.empty() ? engine::SessionParts::Current().Get<ReplayedFile>().file : live;
}

void SetReplayedRecording(const std::filesystem::path& file) {
  engine::SessionParts::Current().Get<ReplayedFile>().file = file;
}

ReviewList* OpenReview(Node* parent, const std::filesystem::path& file) {
  // The file is read once, here; the list does not follow a recording that is still growing. A
  // fault does not stop the build: the questions found before it are shown under a notice.
  const record::Recording recording = record::ReadRecordingFile(file);
  const auto questions = record::ReviewOf(recording);

  Node* root = ui::CreateStretched(parent, "ReviewList");
  root->AddComponent<engine::Image>()->color = theme::Scrim;  // takes the pointer from what lies below
  theme::MakeBackground(root);
  auto* list = root->AddComponent<ReviewList>();
  list->count = questions.size();

  Node* header = ui::CreateRect(root, "Header", {0, -110}, {1080, 220}, {0.5f, 1});
  theme::MakeFittedLabel(header, "Title", "مرور سؤال‌ها", theme::TitleSize, {0, 0}, {760, 120},
                         theme::OnDark, TextAnchor::MiddleCenter);
  list->closeButton =
      theme::MakeIconButton(header, "closeButton", nullptr, {-440, 0}, theme::MinimumTouch, theme::Secondary, "×");

  // The viewport takes what is left between the header and the bottom margin at any window's shape.
  Node* viewport = ui::CreateStretched(root, "Scroll", {0, theme::SafeMargin}, {0, -220});
  // Invisible, but it gives the viewport a surface for the pointer, so a drag can also begin in
  // the gaps between cards.
  viewport->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  viewport->AddComponent<engine::RectMask2D>();
  Node* content = ui::CreateRect(viewport, "Content");
  // Running height of the content. Cards 300 and 200 high would start at 0 and 332 and leave top
  // at 564, including the gap after the last one.
  float top = 0;
  if (recording.Fault) {
    const std::string where = fmt::format(
        "ضبط این بازی از خط {} به بعد خراب است؛ سؤال‌ها تا همان‌جا "
        "آمده‌اند.",
        Digits(static_cast<std::int64_t>(recording.Fault->Line)));
    top += Paragraph(content, "Fault", where, theme::CaptionSize, top, theme::Gold) + kGap;
  }
  if (questions.empty())
    top += Paragraph(content, "Empty", "در این بازی سؤالی باز نشد.", theme::BodySize, top, theme::OnDark) + kGap;
  for (std::size_t i = 0; i < questions.size(); ++i) top += QuestionCard(content, i, questions[i], top) + kGap;
  auto* rect = ui::RectOf(content);
  // Sized after the cards are in place, since the scrolling range depends on the content's height;
  // the lower bound of 1 keeps it from being zero.
  rect->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {kCardWidth, std::max(top, 1.f)});

  list->scroll = viewport->AddComponent<engine::ScrollRect>();
  list->scroll->content = rect;
  list->scroll->vertical = true;
  list->scroll->horizontal = false;
  return list;
}

void ReviewList::Start() {
  // OpenReview sets closeButton after adding the component, so the listener is attached here and
  // not at construction.
  if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
}

// The component sits on the overlay's root, so destroying its node removes the background, header
// and cards together. Pointers to the list must not be used afterwards.
void ReviewList::Close() { engine::Destroy(GetNode()); }

void ReviewList::Update() {
  // The keys, Escape included, need the scroll area that OpenReview sets last.
  if (!scroll || !scroll->content) return;
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::Escape)) {
    Close();
    // Leaves at once, so a list that is being destroyed is not scrolled in the same frame.
    return;
  }
  layout::ScrollByKeys(*scroll);
}

}  // namespace Tarkamon::review
