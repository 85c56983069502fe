/*
 * Builds the match history overlay from stored rows and runs it until it is closed.
 * OpenMatchHistory creates the header, a clipped viewport and one card per row, and records each
 * card's button and recording path in two vectors that share the row's index. Start later attaches
 * the listeners from those vectors, and Update handles Escape and key scrolling while the list is
 * the topmost child of its parent. The cards are a snapshot: matches stored afterwards appear only
 * when the list is opened again.
 */
#include "screens/menu/shell/match_history_list.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/review/review_list.hpp"
#include "ui/layout/key_scroll.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon {
namespace {

using engine::Node;
using engine::TextAnchor;
namespace ui = engine::ui;

constexpr float kCardWidth = 940;
constexpr float kCardHeight = 350;
constexpr float kGap = 28;

std::string Digits(std::int64_t value) { return RTLNumberFormatter::Format(value); }

// A draw and any unknown result share the muted colour; HistoryResult below still tells them apart
// in words.
engine::Color ResultColor(const std::string& result) {
  if (result == "win") return theme::Right;
  if (result == "lose") return theme::Wrong;
  return theme::InkMuted;
}

// One match's card; its review button when its recording is there.
engine::Button* RowCard(Node* content, std::size_t index, const history::HistoryRow& row, bool playable, float top) {
  const record::MatchSummary& s = row.Summary;
  engine::Image* cardImage = theme::MakeCard(content, fmt::format("Match{}", index + 1), {0, 0}, {kCardWidth, 100});
  // The card is the face's parent: the face and its shadow stretch over it.
  Node* card = cardImage->GetNode()->Parent();
  // The card hangs from the top centre of the content, so top counts downward and is negated for
  // the y axis.
  ui::RectOf(card)->Place({0.5f, 1}, {0.5f, 1}, {0, -top}, {kCardWidth, kCardHeight});
  const float inner = kCardWidth - 80;
  theme::MakeFittedLabel(card, "Opponent", s.Opponent.empty() ? "حریف" : s.Opponent, theme::BodySize, {120, 125},
                         {inner - 240, 70}, theme::Ink, TextAnchor::MiddleRight);
  theme::MakeFittedLabel(card, "Result", HistoryResult(s.Result), theme::BodySize, {-350, 125}, {200, 70},
                         ResultColor(s.Result), TextAnchor::MiddleLeft);
  theme::MakeFittedLabel(card, "Date", HistoryDate(s.StartedAt), theme::CaptionSize, {0, 65}, {inner, 50},
                         theme::InkMuted, TextAnchor::MiddleRight);
  theme::MakeFittedLabel(card, "Scores",
                         fmt::format("امتیاز: شما {}، حریف {}", Digits(s.MyScore), Digits(s.OpponentScore)),
                         theme::CaptionSize + 4, {0, 10}, {inner, 54}, theme::Ink, TextAnchor::MiddleRight);
  theme::MakeFittedLabel(
      card, "Tiles",
      fmt::format("خانه‌ها: شما {}، حریف {}", Digits(s.MyTiles), Digits(s.OpponentTiles)),
      theme::CaptionSize + 4, {0, -48}, {inner, 54}, theme::Ink, TextAnchor::MiddleRight);
  // Without a recording the card explains why there is no review and returns null; the caller
  // stores that null to keep the vectors aligned.
  if (!playable) {
    theme::MakeFittedLabel(
        card, "NoReview",
        "ضبط این بازی دیگر نیست؛ مرور سؤال‌ها در دسترس نیست.",
        theme::CaptionSize, {0, -118}, {inner, 44}, theme::Gold, TextAnchor::MiddleRight);
    return nullptr;
  }
  return theme::MakeButton(card, "reviewButton", "مرور سؤال‌ها", theme::ButtonKind::Secondary, {-260, -118},
                           {340, 76});
}

}  // namespace

// Expects a UTC time ending in Z and shows it in the device's time zone: 20:30 UTC reads 00:00 of
// the next day where local time is 3:30 ahead. Text that does not parse is shown as it came, with
// Persian digits.
std::string HistoryDate(const std::string& iso) {
  std::tm utc{};
  int consumed = 0;
  // %n stores how many characters were read and is not counted in the result, so a full match
  // returns 6. If the Z is missing, consumed stays 0; if text follows it, consumed is less than
  // the length. Both fail the comparison.
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec, &consumed) != 6 ||
      consumed != static_cast<int>(iso.size()))
    return RTLNumberFormatter::ToPersianDigits(iso);
  // std::tm counts years from 1900 and months from 0, so the year 2030 is stored as 130 and
  // January as 0.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // The player reads the time of day where they are.
  const std::time_t when = timegm(&utc);
  std::tm local{};
  if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local))
    return RTLNumberFormatter::ToPersianDigits(iso);
  return RTLNumberFormatter::ToPersianDigits(fmt::format("{:04}/{:02}/{:02} {:02}:{:02}", local.tm_year + 1900,
                                                         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min));
}

// Any value other than the three known ones, an empty one included, is shown as an unfinished
// match.
std::string HistoryResult(const std::string& result) {
  if (result == "win") return "برد";
  if (result == "lose") return "باخت";
  if (result == "draw") return "مساوی";
  return "نیمه‌تمام";
}

MatchHistoryList* OpenMatchHistory(Node* parent, const std::vector<history::HistoryRow>& rows,
                                   const std::filesystem::path& recordings) {
  Node* root = ui::CreateStretched(parent, "MatchHistoryList");
  root->AddComponent<engine::Image>()->color = theme::Scrim;  // takes the pointer from what lies below
  theme::MakeBackground(root);
  auto* list = root->AddComponent<MatchHistoryList>();
  // Kept for two later uses: reviews are opened under the same parent, and Update looks at its
  // last child to see whether this list is on top.
  list->parent = parent;

  // The header is 220 tall and centred 110 below the top edge, so it ends at -220, exactly where
  // the viewport begins. Change both together.
  Node* header = ui::CreateRect(root, "Header", {0, -110}, {1080, 220}, {0.5f, 1});
  theme::MakeFittedLabel(header, "Title", "بازی‌های اخیر", theme::TitleSize, {0, 0}, {760, 120},
                         theme::OnDark, TextAnchor::MiddleCenter);
  list->closeButton =
      theme::MakeIconButton(header, "closeButton", nullptr, {-440, 0}, theme::MinimumTouch, theme::Secondary, "×");

  // The viewport takes what is left between the header and the bottom margin at any window's shape.
  Node* viewport = ui::CreateStretched(root, "Scroll", {0, theme::SafeMargin}, {0, -220});
  // A fully transparent image gives the viewport a graphic of its own, so the pointer can be taken
  // in the gaps between cards too.
  viewport->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  viewport->AddComponent<engine::RectMask2D>();
  Node* content = ui::CreateRect(viewport, "Content");
  float top = 0;
  if (rows.empty()) {
    engine::Text* empty =
        theme::MakeLabel(content, "Empty", "هنوز بازی‌ای تمام نکرده‌اید.", theme::BodySize,
                         {0, 0}, {kCardWidth - 80, 120}, theme::OnDark, TextAnchor::MiddleCenter);
    ui::RectOf(empty->GetNode())->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {kCardWidth - 80, 120});
    // The height of the message stands in for the cards, so the content below is sized to show it.
    top = 120;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only the name is taken from the row: a recording is always a file of the recordings directory.
    const std::filesystem::path file = recordings / std::filesystem::path(rows[i].Recording).filename();
    std::error_code error;
    // The error_code overload returns false when the file cannot be examined instead of throwing,
    // so one bad path costs a card its review button and not the whole list.
    const bool playable = !rows[i].Recording.empty() && std::filesystem::is_regular_file(file, error);
    engine::Button* button = RowCard(content, i, rows[i], playable, top);
    // Both vectors get an entry for every row, null or empty when there is no recording, because
    // Start pairs them by index.
    list->reviewButtons.push_back(button);
    list->recordings.push_back(playable ? file : std::filesystem::path());
    // Cards start at 0, 378, 756 and so on. The gap after the last one stays in the total, so
    // three cards make a content 1134 tall.
    top += kCardHeight + kGap;
  }
  auto* rect = ui::RectOf(content);
  rect->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {kCardWidth, std::max(top, 1.f)});

  // The scroll component is added last, once the content has its final size and place.
  list->scroll = viewport->AddComponent<engine::ScrollRect>();
  list->scroll->content = rect;
  list->scroll->vertical = true;
  list->scroll->horizontal = false;
  return list;
}

// Reads the rows once from the default database; the store is needed only while the cards are
// being built.
MatchHistoryList* OpenMatchHistory(Node* parent) {
  history::MatchHistory store(history::DefaultDatabase());
  return OpenMatchHistory(parent, store.Rows(), history::RecordingsDirectory());
}

// The listeners are attached here because OpenMatchHistory fills the buttons and paths only after
// it has added the component.
void MatchHistoryList::Start() {
  if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
  for (std::size_t i = 0; i < reviewButtons.size(); ++i) {
    if (!reviewButtons[i]) continue;
    std::filesystem::path file = recordings[i];
    // The path is captured by value, so the listener does not depend on the recordings vector. The
    // review opens beside this list under the shared parent, and the list stays in place.
    reviewButtons[i]->onClick.AddListener([this, file] { review::OpenReview(parent, file); });
  }
}

// Destroying the node takes the whole overlay with it, header and cards included, since everything
// was built below it.
void MatchHistoryList::Close() { engine::Destroy(GetNode()); }

void MatchHistoryList::Update() {
  // The scroll fields are set near the end of OpenMatchHistory; until then there is nothing to
  // drive.
  if (!scroll || !scroll->content) return;
  // An open review lies above: the keys are its own.
  if (parent && parent->ChildCount() > 0 && parent->GetChild(parent->ChildCount() - 1) != GetNode()) return;
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::Escape)) {
    Close();
    // Returns at once, so a list that is being destroyed is not scrolled in the same frame.
    return;
  }
  layout::ScrollByKeys(*scroll);
}

}  // namespace Tarkamon
