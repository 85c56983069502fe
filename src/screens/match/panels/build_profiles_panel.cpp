/*
 * Builds the bar at the top of the match: a mirrored block for each player, a centre column with
 * round, clock and turn, a fill bar for the turn's time and the row of action icons. Side stores
 * the parts of one player in the panel component, and BuildProfilesPanel adds the shared ones.
 * AttachPoint, which makes the places where flags are hung, is also used by the intro and result
 * builders.
 */
#include "engine/core/node.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/panel_builders.hpp"
#include "screens/match/panels/turn_actions_ui.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/fit_text.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene::builders {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::TextAnchor;

// A square picture, local to this file so that it does not clash with the helper of the same name
// beside the intro panel.
engine::Image* Icon(Node* parent, const char* name, engine::SpritePtr sprite, engine::Vec2 at, float size) {
  return theme::MakePicture(parent, name, std::move(sprite), at, {size, size});
}

// One side of the bar: flag on its base, a name, the score and (for the local side) the gold.
engine::CanvasGroup* Side(Node* parent, const char* name, bool local, Game_ProfilesPanel* bar) {
  // Mirrors the layout about the centre line. The player's block sits at 280 with its flag 160
  // further out, at 440; the opponent's sits at -280 with its flag at -440. Horizontal offsets
  // multiplied by dir therefore serve both sides.
  const float dir = local ? 1.f : -1.f;
  Node* side = ui::CreateRect(parent, name, {dir * 280, 828}, {470, 220});
  auto* group = side->AddComponent<engine::CanvasGroup>();
  // The base comes before the flag, so that the flag is drawn in front of it.
  Node* base =
      AttachPoint(side, local ? "playerFlagBaseAttachPoint" : "enemyFlagBaseAttachPoint", dir * 160, -62, 0.4f);
  Node* flag = AttachPoint(side, local ? "playerFlagAttachPoint" : "enemyFlagAttachPoint", dir * 160, 22, 0.62f);
  const engine::Color side_colour = local ? theme::PlayerSide : theme::OpponentSide;
  engine::Image* ring = ui::CreateImage(side, "SideMark", side_colour, {dir * 160, -96}, {150, 12});
  ring->sprite = art::RoundedRect(64, 12, 6, {1, 1, 1, 1});
  ring->type = engine::Image::Type::Sliced;
  ring->raycastTarget = false;
  // Text starts next to the flag on both sides: the player's name box ends at 90 and is aligned
  // right, the opponent's begins at -90 and is aligned left.
  const TextAnchor align = local ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
  // The local label gets its text here and no pointer to it is kept. The opponent's starts empty
  // and is stored below, so the real name can be written later.
  engine::Text* nameText =
      theme::MakeFittedLabel(side, local ? "playerNameText" : "opponentNameText", local ? "شما" : "", theme::BodySize,
                             {dir * -60, 66}, {300, 64}, theme::OnDark, align);
  // The side whose turn it is not is drawn at 0.9: a long name shrinks no further than still reads at that scale.
  if (auto* fit = nameText->GetNode()->GetComponent<theme::FitText>()) fit->minimumSize = theme::CaptionSize;
  Icon(side, "ScoreIcon", match_art::Star(), {dir * 50, 2}, 52);
  engine::Text* score = theme::MakeFittedLabel(side, local ? "playerScoreText" : "opponentPointsText", "۰",
                                               theme::ScoreSize, {dir * -80, 2}, {200, 72}, theme::OnDark, align);
  score->fontStyle = engine::Text::FontStyle::Bold;
  // Large scores shrink to the box (the count-up writes straight to the label; the fitting follows it).
  if (auto* fit = score->GetNode()->GetComponent<theme::FitText>()) fit->minimumSize = theme::CaptionSize;
  if (local) {
    bar->playerScoreText = score;
    // Only the local player has a gold line; the opponent's block leaves that place empty.
    Icon(side, "GoldIcon", match_art::Coin(), {dir * 50, -62}, 52);
    bar->playerGoldText = theme::MakeFittedLabel(side, "playerGoldText", "۰", theme::BodySize, {dir * -80, -62},
                                                 {200, 60}, theme::Gold, align);
    bar->playerPanel = group;
    bar->playerFlagAttachPoint = flag;
    bar->playerFlagBaseAttachPoint = base;
  } else {
    bar->opponentPointsText = score;
    bar->opponentNameText = nameText;
    bar->opponentPanel = group;
    bar->enemyFlagAttachPoint = flag;
    bar->enemyFlagBaseAttachPoint = base;
  }
  return group;
}

}  // namespace

// The scale sits on the point itself, so whatever is hung under it is shown at that size: at 0.4 a
// child 100 wide appears 40 wide. The point already has one empty child when it is returned. It
// stands outside the unnamed namespace because other builders call it.
Node* AttachPoint(Node* parent, const char* name, float x, float y, float scale) {
  Node* point = ui::CreateRect(parent, name, {x, y}, {10, 10});
  point->transform.localScale = {scale, scale, 1};
  ui::CreateRect(point, "Placeholder", {0, 0}, {10, 10});
  return point;
}

Game_ProfilesPanel* BuildProfilesPanel(Node* parent) {
  Node* root = ui::CreateStretched(parent, "Game_ProfilesPanel");
  root->AddComponent<engine::CanvasGroup>();
  auto* bar = root->AddComponent<Game_ProfilesPanel>();

  // Made first, so the bar's background lies under both player blocks and the centre column.
  engine::Image* back = ui::CreateImage(root, "BarBack", {1, 1, 1, 1}, {0, 816}, {1040, 260});
  back->sprite = art::RoundedRect(128, 128, theme::CardRadius, {0.04f, 0.12f, 0.16f, 0.94f});
  back->type = engine::Image::Type::Sliced;
  bar->topImage = ui::CreateImage(root, "topImage", theme::PlayerSide, {0, 940}, {980, 12});
  bar->downImage = ui::CreateImage(root, "downImage", theme::PlayerSide, {0, 692}, {980, 10});
  // Both strips use a white sprite, so changing the image's colour is enough to recolour them.
  // They start in the player's colour.
  for (engine::Image* strip : {bar->topImage, bar->downImage}) {
    strip->sprite = art::RoundedRect(64, 12, 6, {1, 1, 1, 1});
    strip->type = engine::Image::Type::Sliced;
    strip->raycastTarget = false;
  }

  Side(root, "playerPanel", true, bar);
  Side(root, "opponentPanel", false, bar);

  // The centre column: round, match clock, whose turn.
  theme::MakeLabel(root, "RoundCaption", "دور", theme::CaptionSize, {30, 900}, {90, 44}, theme::InkMuted,
                   TextAnchor::MiddleRight)
      ->color = {0.75f, 0.8f, 0.82f, 1};
  bar->roundText = theme::MakeLabel(root, "roundText", "۰", theme::CaptionSize, {-30, 900}, {80, 44}, theme::OnDark,
                                    TextAnchor::MiddleLeft);
  // Shows zero until the first time is written to it.
  bar->remainingTimeText = theme::MakeLabel(root, "remainingTimeText", "۰:۰۰", theme::TitleSize, {0, 836}, {190, 84},
                                            theme::OnDark, TextAnchor::MiddleCenter);
  bar->turnText = theme::MakeFittedLabel(root, "turnText", "", theme::CaptionSize, {0, 760}, {200, 48}, theme::Gold,
                                         TextAnchor::MiddleCenter);

  // The turn's fill bar, under the strip.
  engine::Image* track = ui::CreateImage(root, "TurnTrack", theme::BackgroundDeep, {0, 668}, {1000, 22});
  track->sprite = art::RoundedRect(64, 22, 11, {1, 1, 1, 1});
  track->type = engine::Image::Type::Sliced;
  bar->roundTimeFillImage = ui::CreateImage(root, "roundTimeFillImage", theme::PlayerSide, {0, 668}, {996, 18});
  // A filled image shows only part of itself along the chosen direction, so the time left can
  // shrink without the node being resized or moved.
  bar->roundTimeFillImage->type = engine::Image::Type::Filled;
  bar->roundTimeFillImage->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->roundTimeFillImage->fillOrigin = 1;
  bar->roundTimeFillImage->raycastTarget = false;

  // The actions left in the turn.
  Node* row = ui::CreateRect(root, "turnActionsUI", {0, 616}, {220, 72});
  // Kept inactive until the sprites and the icon list are in place, so the component does not go
  // live with them empty; it is switched on again below.
  row->SetActive(false);
  auto* actions = row->AddComponent<TurnActionsUI>();
  actions->activeSprite = match_art::Sword(true);
  actions->inactiveSprite = match_art::Sword(false);
  engine::Image* pill = ui::CreateImage(row, "Back", {0.04f, 0.12f, 0.16f, 0.85f}, {0, 0}, {220, 72});
  pill->sprite = art::RoundedRect(72, 72, 36, {1, 1, 1, 1});
  pill->type = engine::Image::Type::Sliced;
  // The first icon is at x = 45 and the second at -45, so index 0 of actionIcons is the one on the
  // right. Both start with the active sword.
  for (int i = 0; i < 2; ++i) {
    engine::Image* icon = Icon(row, "ActionIcon", match_art::Sword(true), {45.f - 90.f * i, 0}, 60);
    actions->actionIcons.push_back(icon);
  }
  row->AddComponent<engine::CanvasGroup>();
  // Has to come after the icons and the canvas group are added.
  row->SetActive(true);
  bar->turnActionsUI = actions;
  return bar;
}

}  // namespace Tarkamon::scene::builders
