/*
 * Builds the walkthrough's match picture: a Builder adds the map, players bar, gold counter,
 * question cards and tap targets to a canvas and gathers pointers to them in one MockMatch. No
 * play is computed here: states such as scores, gold amounts and verdicts are made beforehand as
 * nodes of their own, and Keep files them by name with their starting visibility. The steps then
 * change the picture by switching those nodes. Later siblings are drawn over earlier ones, so the
 * order of the build calls is also the layer order.
 */
#include "screens/tutorial/mock_match.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <tuple>

#include "engine/core/node.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/tutorial/mascot_art.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/menu_art.hpp"
#include "ui/theme/theme.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::tutorial {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

// The layout follows from this radius: a tile is 2 × 92 = 184 high, which is also the height of
// the SVG in HexSprite. Changing it means changing the width, the row step and that drawing too.
constexpr float kHexRadius = 92;
constexpr float kHexWidth = 159;  // √3 × radius, rounded
// Less than the full height of 184: the pointed rows interlock, each reaching 46 units into the
// next.
constexpr float kRowStep = 138;   // 1.5 × radius
constexpr int kColumns = 6, kRows = 7;

enum class Owner { Neutral, Player, Opponent };

// A pointy-top hex with a light bevel; owned tiles carry a second cue besides the colour (a solid inner ring for
// the player, a dashed one for the opponent), so the sides stay apart in grey scale.
engine::SpritePtr HexSprite(Owner owner) {
  const char* ring = owner == Owner::Player ? R"(stroke="#ffffff" stroke-width="7" fill="none")"
                     : owner == Owner::Opponent
                         ? R"(stroke="#ffffff" stroke-width="7" stroke-dasharray="14 10" fill="none")"
                         : R"(stroke="none" fill="none")";
  // The face is white to grey because the image colour from Fill tints it. The "svg" delimiter is
  // needed where the text holds url(#f) followed by a quote, which would end a plain raw string.
  // The text is also a format pattern: its single pair of braces takes the ring, and a literal
  // brace would have to be doubled.
  const std::string svg =
      fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="184" viewBox="0 0 160 184">)"
                  R"svg(<defs><linearGradient id="f" x1="0.15" y1="0" x2="0.85" y2="1"><stop offset="0" )svg"
                  R"svg(stop-color="#ffffff"/><stop offset="1" stop-color="#cfcfcf"/></linearGradient></defs>)svg"
                  R"svg(<polygon points="80,2 158,47 158,137 80,182 2,137 2,47" fill="url(#f)"/>)svg"
                  R"(<polygon points="80,2 158,47 158,137 80,182" fill="#000000" fill-opacity="0.10"/>)"
                  R"(<polygon points="80,20 142,56 142,128 80,164 18,128 18,56" fill="#ffffff" fill-opacity="0.18"/>)"
                  R"(<path d="M5 134 V49 L80 6 L155 49" fill="none" stroke="#ffffff" stroke-width="5" )"
                  R"(stroke-opacity="0.7" stroke-linejoin="round"/>)"
                  R"(<polygon points="80,2 158,47 158,137 80,182 2,137 2,47" fill="none" stroke="#29241f" )"
                  R"(stroke-width="2.5" stroke-opacity="0.3" stroke-linejoin="round"/>)"
                  R"(<polygon points="80,30 134,61 134,123 80,154 26,123 26,61" {}/></svg>)",
                  ring);
  return art::FromSvg(svg, fmt::format("tutorial hex {}", static_cast<int>(owner)));
}

// Two crossed blades: the mark of a tile under attack.
engine::SpritePtr FightSprite() {
  return art::FromSvg(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">)"
      R"(<circle cx="60" cy="60" r="56" fill="#29241f" fill-opacity="0.75"/>)"
      R"(<path d="M30 30 L90 90 M90 30 L30 90" stroke="#faf5eb" stroke-width="12" stroke-linecap="round"/>)"
      R"(<path d="M24 44 L44 24 M76 24 L96 44" stroke="#f2b533" stroke-width="10" stroke-linecap="round"/></svg>)",
      "tutorial fight");
}

Color Fill(Owner owner) {
  switch (owner) {
    case Owner::Player:
      return theme::PlayerSide;
    case Owner::Opponent:
      return theme::OpponentSide;
    // Neutral takes this branch, so an owner added to the enum would look neutral until it gets a
    // case.
    default:
      return theme::NeutralTile;
  }
}

engine::Image* MakeTile(Node* parent, const std::string& name, Vec2 at, Owner owner) {
  // One unit wider than the column step, 160 against 159, so neighbours overlap slightly and no
  // seam shows. 160 × 184 is also the drawing's own size, so it is not stretched.
  engine::Image* tile = ui::CreateImage(parent, name, Fill(owner), at, {kHexWidth + 1, 2 * kHexRadius});
  tile->sprite = HexSprite(owner);
  tile->raycastTarget = false;
  return tile;
}

engine::Image* MakeCoin(Node* parent, const std::string& name, Vec2 at, std::string_view amount) {
  engine::Image* coin = ui::CreateImage(parent, name, {1, 1, 1, 1}, at, {84, 84});
  // The gold coin lit like the map's, plain in the middle so that its amount reads.
  coin->sprite = art::FromSvg(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="84" height="84"><defs><radialGradient id="g" cx="0.36" )svg"
      R"svg(cy="0.3" r="0.78"><stop offset="0" stop-color="#fbe08a"/><stop offset="0.5" stop-color="#f2b533"/>)svg"
      R"svg(<stop offset="1" stop-color="#a87a1f"/></radialGradient></defs><circle cx="42" cy="42" r="38" )svg"
      R"svg(fill="url(#g)" stroke="#29241f" stroke-width="3.5"/><path d="M16 36 A27 27 0 0 1 36 15" fill="none" )svg"
      R"svg(stroke="#ffffff" stroke-width="4" stroke-opacity="0.75" stroke-linecap="round"/></svg>)svg",
      "tutorial coin");
  coin->raycastTarget = false;
  // The label is a child of the coin, so hiding the coin by its name hides the amount as well.
  theme::MakeLabel(coin->GetNode(), "Amount", amount, theme::CaptionSize, {0, 0}, {84, 60}, theme::Ink,
                   engine::TextAnchor::MiddleCenter);
  return coin;
}

engine::Image* MakeCastle(Node* parent, const std::string& name, Vec2 at) {
  engine::Image* castle = ui::CreateImage(parent, name, {1, 1, 1, 1}, at, {110, 110});
  castle->sprite = SvgFileSprite("Assets/Art/Castles/castle_1.svg");
  castle->preserveAspect = true;
  castle->raycastTarget = false;
  return castle;
}

struct Builder {
  MockMatch out;

  Node* Keep(Node* node, bool active = true) {
    // Keyed by node name across the whole match: a second node with the same name would replace
    // the first, which could then no longer be found here. Hence the coordinates, amounts and
    // prefixes in the names.
    out.objects[node->Name()] = node;
    node->SetActive(active);
    return node;
  }

  void PlayersBar(Node* canvas) {
    engine::Image* bar = theme::MakeCard(canvas, "TopBar", {0, 800}, {984, 236}, theme::PlayerSide);
    // A white face tinted by the image colour, so the walkthrough can turn it to either side's colour.
    bar->sprite =
        art::RoundedRect(2 * theme::CardRadius + 8, 2 * theme::CardRadius + 8, theme::CardRadius, {1, 1, 1, 1});
    // With a white face the colour comes from this field, so changing it later recolours the whole
    // bar.
    bar->color = theme::PlayerSide;
    out.topImage = bar;
    // The returned image is only the card's face; contents go on its parent, beside the face. The
    // other cards here follow the same pattern.
    Node* b = bar->GetNode()->Parent();
    // The player's side on the right (reading order), the opponent's on the left.
    auto side = [&](const char* name, float x, Color colour, const char* who, const char* scoreName) {
      // The sign of x mirrors the layout: the badge goes to the outer edge and the text towards
      // the clock. For the player, x = 320 puts the badge at 415 and the name at 260; for the
      // opponent they are at -415 and -260.
      Node* s = ui::CreateRect(b, name, {x, 0}, {330, 200});
      engine::Image* badge = ui::CreateImage(s, "Badge", {1, 1, 1, 1}, {x > 0 ? 95.f : -95.f, 18}, {120, 120});
      badge->sprite = theme::art::Avatar(colour);
      badge->raycastTarget = false;
      theme::MakeFittedLabel(s, "Name", who, theme::BodySize, {x > 0 ? -60.f : 60.f, 40}, {200, 64}, theme::OnAction,
                             engine::TextAnchor::MiddleCenter);
      theme::MakeLabel(s, "TilesLabel", "\u062E\u0627\u0646\u0647\u200C\u0647\u0627", theme::CaptionSize,
                       {x > 0 ? -60.f : 60.f, -20}, {200, 48}, theme::OnAction, engine::TextAnchor::MiddleCenter);
      // Three labels lie on the same spot, one per score, so just one should be active at a time.
      // Both sides start at 3, the number of tiles each owns in Map.
      for (int score : {3, 4, 5}) {
        engine::Text* t = theme::MakeLabel(s, fmt::format("{}_{}", scoreName, score),
                                           score == 3   ? "\u06F3"
                                           : score == 4 ? "\u06F4"
                                                        : "\u06F5",
                                           theme::HeadingSize, {x > 0 ? -60.f : 60.f, -66}, {200, 64}, theme::OnAction,
                                           engine::TextAnchor::MiddleCenter);
        Keep(t->GetNode(), score == 3);
      }
    };
    side("PlayerSide", 320, theme::PlayerSide, "\u0634\u0645\u0627", "PlayerScore");
    side("OpponentSide", -320, theme::OpponentSide, "\u062D\u0631\u06CC\u0641", "OpponentScore");

    // The clock box in the middle: the game clock, the turn number and the two turn markers.
    engine::Image* clock = theme::MakeCard(b, "ClockBox", {0, 0}, {300, 208}, theme::BackgroundDeep);
    Node* c = clock->GetNode()->Parent();
    out.remainingTimeText = theme::MakeLabel(c, "remainingTimeText", "", theme::TitleSize, {0, 44}, {280, 84},
                                             theme::OnDark, engine::TextAnchor::MiddleCenter);
    theme::MakeLabel(c, "RoundLabel", "\u062F\u0648\u0631", theme::CaptionSize, {40, -22}, {100, 44}, theme::OnDark,
                     engine::TextAnchor::MiddleCenter);
    out.roundNumberText = theme::MakeLabel(c, "roundNumberText", "۱", theme::BodySize, {-30, -22}, {100, 48},
                                           theme::Gold, engine::TextAnchor::MiddleCenter);
    // The markers are not filed in objects, so this node is the handle to them. Marker_0 is the
    // right one, on the player's side, and Marker_1 the left one.
    out.roundActivePoint = ui::CreateRect(c, "roundActivePoint", {0, -74}, {120, 36});
    for (int i = 0; i < 2; ++i) {
      engine::Image* dot = ui::CreateImage(out.roundActivePoint, fmt::format("Marker_{}", i), {1, 1, 1, 1},
                                           {i == 0 ? 26.f : -26.f, 0}, {36, 36});
      dot->sprite = art::Circle(36, theme::Gold, theme::OnAction, 4);
      dot->raycastTarget = false;
    }

    theme::ProgressBar* timer = theme::MakeProgressBar(canvas, "roundTimeFillImage", {0, 656}, {984, 28}, theme::Gold);
    out.roundTimeFillImage = timer->fill;
    out.roundTimeFillImage->fillAmount = 1;
  }

  void Map(Node* canvas) {
    out.map = ui::CreateRect(canvas, "Map", kMapOffset, {1000, 1000});
    // The map pieces go under this node in drawing order: base tiles, captured tiles, castles,
    // coins, fight marks. A captured tile thus covers the neutral one yet leaves the coin on it
    // visible.
    Node* tiles = ui::CreateRect(out.map, "Tiles", {}, {1000, 1000});
    const auto owner = [](int c, int r) {
      // Each side starts with three joined tiles: the opponent's at the top left with the castle
      // on (0, 0), the player's at the lower right with the castle on (5, 5).
      if ((c == 0 && r == 0) || (c == 1 && r == 0) || (c == 0 && r == 1)) return Owner::Opponent;
      if ((c == 5 && r == 5) || (c == 4 && r == 5) || (c == 4 && r == 6)) return Owner::Player;
      return Owner::Neutral;
    };
    // These 42 tiles stay on show and are not filed in objects. The captured versions made next
    // carry the owner in their name, as in Tile_3_5_Player, and start hidden.
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        MakeTile(tiles, fmt::format("Tile_{}_{}", c, r), TileCentre(c, r), owner(c, r));
    // Tiles that change hands during the walkthrough, drawn over the neutral ones and shown by the steps.
    for (auto [c, r, who] : {std::tuple{3, 5, Owner::Player}, std::tuple{4, 4, Owner::Player},
                             std::tuple{1, 1, Owner::Opponent}, std::tuple{3, 4, Owner::Player}})
      Keep(MakeTile(tiles, fmt::format("Tile_{}_{}_{}", c, r, who == Owner::Player ? "Player" : "Opponent"),
                    TileCentre(c, r), who)
               ->GetNode(),
           false);
    MakeCastle(tiles, "PlayerCastle", TileCentre(5, 5));
    MakeCastle(tiles, "OpponentCastle", TileCentre(0, 0));
    Keep(MakeCoin(tiles, "Gold_4_4", TileCentre(4, 4), "\u06F5\u06F0")->GetNode());
    Keep(MakeCoin(tiles, "Gold_2_2", TileCentre(2, 2), "\u06F5\u06F0")->GetNode());
    Keep(MakeCoin(tiles, "Gold_OpponentCastle", TileCentre(0, 0) + Vec2{0, -58}, "\u06F2\u06F0\u06F0")->GetNode());
    // Only these three tiles have a fight mark; (3, 4) also changes hands but has none, so a step
    // that wants one there needs an entry here first.
    for (auto [c, r] : {std::pair{3, 5}, std::pair{4, 4}, std::pair{1, 1}}) {
      engine::Image* fight =
          ui::CreateImage(tiles, fmt::format("Fight_{}_{}", c, r), {1, 1, 1, 1}, TileCentre(c, r), {110, 110});
      fight->sprite = FightSprite();
      fight->raycastTarget = false;
      Keep(fight->GetNode(), false);
    }
    // The map's tap target: a pulsing ring; its grandparent is what the walkthrough moves, shows and hides.
    Node* target = ui::CreateRect(out.map, "MapTarget", {}, {190, 190});
    // Moving and pulsing are kept on separate nodes: the walkthrough places MapTarget while the
    // tween scales only this child.
    Node* pulse = ui::CreateRect(target, "Pulse", {}, {190, 190});
    out.touchRect = ui::CreateButton(pulse, "touchRect", {1, 1, 1, 1}, {}, {190, 190});
    out.touchRect->GetComponent<engine::Image>()->sprite = art::Circle(190, {1, 1, 1, 0.12f}, theme::Gold, 12);
    // A loop count of -1 means endless. The ring grows from 190 to about 213 units in 0.6 seconds
    // and shrinks back in the next 0.6.
    engine::tween::Scale(pulse, 1.12f, 0.6f).SetLoops(-1, engine::tween::LoopType::Yoyo);
    target->SetActive(false);
  }

  // The gold counter is a set of ready-made pills on one spot, and no sum is done at run time. The
  // amounts fit the prices: 100 at the start, 90 after the hint for 10, 70 after the removal for
  // 20, and 120 with a coin of 50. A changed price or coin needs new pills here.
  void Wallet(Node* canvas) {
    for (auto [amount, text] : {std::pair{100, "\u06F1\u06F0\u06F0"}, std::pair{90, "\u06F9\u06F0"},
                                std::pair{70, "\u06F7\u06F0"}, std::pair{120, "\u06F1\u06F2\u06F0"}}) {
      auto pill = theme::MakePillCounter(canvas, fmt::format("PlayerGold_{}", amount), theme::Gold, nullptr, text,
                                         {340, 585}, {280, 88});
      Keep(pill.root, amount == 100);
    }
  }

  // One question of the walkthrough's map, its parts named with `prefix` ("" for the first, "Hard_" for the other).
  struct QuestionText {
    const char* panel;
    // Keeps the two cards' entries apart in objects: Option_1_Right belongs to the first card and
    // Hard_Option_1_Right to the second.
    const char* prefix;
    const char* question;
    std::array<const char*, 4> options;  // the first is the right one
    const char* hint;
  };

  void QuestionCard(Node* canvas, const QuestionText& text) {
    engine::Image* card = theme::MakeCard(canvas, text.panel, {0, 20}, {960, 1040});
    // Starts hidden with all that is added to q below. The overlays are also hidden one by one, so
    // showing the card reveals only the plain options.
    Node* q = Keep(card->GetNode()->Parent(), false);
    theme::MakeFittedLabel(q, "Topic", "\u062C\u063A\u0631\u0627\u0641\u06CC\u0627", theme::CaptionSize, {0, 470},
                           {880, 56}, theme::Secondary, engine::TextAnchor::MiddleCenter);
    theme::MakeLabel(q, "Question", text.question, theme::HeadingSize, {0, 350}, {880, 180}, theme::Ink,
                     engine::TextAnchor::MiddleCenter);
    const auto& options = text.options;
    for (int i = 0; i < 4; ++i) {
      // Rows run down from 190 to -200, 130 apart; at 112 high that leaves gaps of 18. The last
      // row ends at -256, just above the hint's top edge at -275.
      const float y = 190 - 130.f * i;
      engine::Image* row = theme::MakeListRow(q, fmt::format("{}Option_{}", text.prefix, i + 1), {0, y}, {820, 112});
      theme::MakeFittedLabel(row->GetNode(), "Label", options[i], theme::BodySize, {0, 0}, {760, 80}, theme::Ink,
                             engine::TextAnchor::MiddleCenter);
      // Verdicts carry a word besides the colour.
      for (bool right : {true, false}) {
        // Both verdicts are made for each option without regard to which is right, so the step
        // that shows one must pick the matching name: Option_1_Wrong would mark the right answer
        // as wrong. The card covers the row, so the option's text is repeated on it.
        engine::Image* v =
            theme::MakeCard(q, fmt::format("{}Option_{}_{}", text.prefix, i + 1, right ? "Right" : "Wrong"), {0, y},
                            {820, 112}, right ? theme::Right : theme::Wrong);
        theme::MakeFittedLabel(v->GetNode()->Parent(), "Label", options[i], theme::BodySize, {60, 0}, {600, 80},
                               theme::OnAction, engine::TextAnchor::MiddleCenter);
        theme::MakeLabel(v->GetNode()->Parent(), "Verdict",
                         right ? "\u062F\u0631\u0633\u062A \u2714" : "\u0646\u0627\u062F\u0631\u0633\u062A \u2716",
                         theme::CaptionSize, {-300, 0}, {200, 60}, theme::OnAction, engine::TextAnchor::MiddleLeft);
        Keep(v->GetNode()->Parent(), false);
      }
      engine::Image* removed = theme::MakeCard(q, fmt::format("{}Option_{}_Removed", text.prefix, i + 1), {0, y},
                                               {820, 112}, theme::Disabled);
      // Opaque: a removed option's old text must not show through under "حذف شد".
      removed->color.a = 1;
      theme::MakeLabel(removed->GetNode()->Parent(), "Verdict", "\u062D\u0630\u0641 \u0634\u062F", theme::CaptionSize,
                       {0, 0}, {600, 60}, theme::OnAction, engine::TextAnchor::MiddleCenter);
      Keep(removed->GetNode()->Parent(), false);
    }
    engine::Image* hint =
        theme::MakeCard(q, std::string(text.prefix) + "HintText", {0, -320}, {880, 90}, theme::SurfaceSunken);
    theme::MakeFittedLabel(hint->GetNode()->Parent(), "Label", text.hint, theme::CaptionSize, {0, 0}, {840, 80},
                           theme::Ink, engine::TextAnchor::MiddleCenter);
    Keep(hint->GetNode()->Parent(), false);
    // Help bought with gold: the hint (10) and the removal of two wrong options (20).
    engine::Button* hintButton = theme::MakeButton(q, "HintButton", "\u0631\u0627\u0647\u0646\u0645\u0627 \u06F1\u06F0",
                                                   theme::ButtonKind::Secondary, {220, -440}, {400, 112});
    engine::Button* removeButton = theme::MakeButton(
        q, "RemoveButton", "\u062D\u0630\u0641 \u062F\u0648 \u06AF\u0632\u06CC\u0646\u0647 \u06F2\u06F0",
        theme::ButtonKind::Secondary, {-220, -440}, {400, 112});
    // Decoration only: the walkthrough's own tap target lies over them when they are to be pressed.
    hintButton->GetComponent<engine::Image>()->raycastTarget = false;
    removeButton->GetComponent<engine::Image>()->raycastTarget = false;
  }

  void InterfaceTarget(Node* canvas) {
    out.uiTouchRect = ui::CreateButton(canvas, "uiTouchRect", {1, 1, 1, 1}, {}, {420, 140});
    out.uiTouchRect->GetComponent<engine::Image>()->sprite =
        art::RoundedRect(420, 140, theme::ButtonRadius, {1, 1, 1, 0.10f}, theme::Gold, 10);
    // Sliced drawing keeps the shape of the corners when the target is resized to fit another
    // control.
    out.uiTouchRect->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
    out.uiTouchRect->GetNode()->SetActive(false);
  }
};

}  // namespace

// Columns are 159 apart and rows 138, and odd rows move right by half a column. Taking off a
// further quarter, 39.75, centres the staggered grid: even rows span -437.25 to 357.75 and odd
// rows -357.75 to 437.25. Row 3 lies at height 0, row 0 at 414 and row 6 at -414. The arguments
// are not checked against the grid's size.
Vec2 TileCentre(int column, int row) {
  const float shift = (row % 2) ? kHexWidth / 2 : 0;
  return {(column - 2.5f) * kHexWidth + shift - kHexWidth / 4, (3 - row) * kRowStep};
}

MockMatch BuildMockMatch(Node* canvas) {
  Builder b;
  b.out.root = canvas;
  b.Map(canvas);
  b.PlayersBar(canvas);
  b.Wallet(canvas);
  // The first tile's question, then a harder one on the gold tile (asked twice: wrong, then right).
  b.QuestionCard(canvas,
                 {"QuestionPanel",
                  "",
                  "\u067E\u0627\u06CC\u062A\u062E\u062A \u0627\u06CC\u0631\u0627\u0646 \u06A9\u062F\u0627\u0645 "
                  "\u0634\u0647\u0631 \u0627\u0633\u062A\u061F",
                  {"\u062A\u0647\u0631\u0627\u0646", "\u0627\u0635\u0641\u0647\u0627\u0646",
                   "\u0634\u06CC\u0631\u0627\u0632", "\u062A\u0628\u0631\u06CC\u0632"},
                  "\u0631\u0627\u0647\u0646\u0645\u0627: \u0628\u0632\u0631\u06AF\u200C\u062A\u0631\u06CC\u0646 "
                  "\u0634\u0647\u0631 \u0627\u06CC\u0631\u0627\u0646"});
  b.QuestionCard(canvas, {"HardQuestionPanel",
                          "Hard_",
                          "بلندترین قلهٔ ایران کدام است؟",
                          {"دماوند", "سبلان", "علم‌کوه", "تفتان"},
                          "راهنما: آتشفشانی خاموش در رشته‌کوه البرز"});
  // Last, so that this target lies over the question cards and can take presses on their
  // decorative buttons.
  b.InterfaceTarget(canvas);
  return b.out;
}

}  // namespace Tarkamon::tutorial
