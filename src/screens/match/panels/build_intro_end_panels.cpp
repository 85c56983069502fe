/*
 * Builds the full-screen views that open and close a match: the intro with both players, the end
 * panel, and the draw and lose panels. Each builder lays out the nodes, adds the panel component
 * to the root and stores in it pointers to the parts that change, leaving their texts empty or at
 * zero. The draw and lose panels come from one shared template and then add their own ribbon.
 * Later siblings are drawn over earlier ones, so the order of creation matters here as much as the
 * positions.
 */
#include <string>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_result_panels.hpp"
#include "screens/match/panels/match_art.hpp"
#include "screens/match/panels/panel_builders.hpp"
#include "ui/art/art.hpp"
#include "ui/theme/widgets.hpp"

namespace Tarkamon::scene::builders {
namespace {

namespace ui = engine::ui;
using engine::Node;
using engine::TextAnchor;
using engine::Vec2;

// A square picture. The unnamed namespace keeps this helper apart from the one of the same name in
// another builder.
engine::Image* Icon(Node* parent, const char* name, engine::SpritePtr sprite, Vec2 at, float size) {
  return theme::MakePicture(parent, name, std::move(sprite), at, {size, size});
}

// The canvas group sits on the root, so the whole view can be faded at once. The background goes
// in before the panel's own parts, which then lie over it.
Node* FullView(Node* parent, const char* name) {
  Node* root = ui::CreateStretched(parent, name);
  root->AddComponent<engine::CanvasGroup>();
  theme::MakeBackground(root);
  return root;
}

// One player of the intro: flag on its base, name, overall score.
engine::CanvasGroup* IntroSide(Node* parent, const char* name, float y, bool local, Game_IntroPanel* intro) {
  // Both players share this layout; local picks the node names, the colour and, at the end, which
  // fields of the intro receive the parts. The group returned is the one already stored there.
  Node* side = ui::CreateRect(parent, name, {0, y}, {1000, 560});
  auto* group = side->AddComponent<engine::CanvasGroup>();
  engine::Image* card = theme::MakeCard(side, "Card", {0, -150}, {900, 230});
  (void)card;
  // The base is made before the flag, so that the flag stands in front of it.
  Node* base = AttachPoint(side, local ? "playerFlagBasePoint" : "opponentFlagBasePoint", 0, 40, 0.9f);
  Node* flag = AttachPoint(side, local ? "playerFlagPoint" : "opponentFlagPoint", 0, 150, 1.f);
  engine::Image* mark =
      ui::CreateImage(side, "SideMark", local ? theme::PlayerSide : theme::OpponentSide, {0, -40}, {420, 16});
  // The sprite is white, so the image's own colour shows unchanged. A radius of 8 on a height of
  // 16 makes the ends fully round.
  mark->sprite = art::RoundedRect(64, 16, 8, {1, 1, 1, 1});
  mark->type = engine::Image::Type::Sliced;
  engine::Text* nameText =
      theme::MakeFittedLabel(side, local ? "playerNameTMP" : "oponnentNameTMP", "", theme::HeadingSize, {0, -110},
                             {820, 80}, theme::Ink, TextAnchor::MiddleCenter);
  Icon(side, "ScoreIcon", match_art::Star(), {150, -190}, 56);
  engine::Text* score =
      theme::MakeFittedLabel(side, local ? "playerScoreTMP" : "oponnentScoreTMP", "", theme::ScoreSize, {-20, -190},
                             {300, 80}, theme::InkMuted, TextAnchor::MiddleCenter);
  score->fontStyle = engine::Text::FontStyle::Bold;
  if (local) {
    intro->playerNameTMP = nameText;
    intro->playerScoreTMP = score;
    intro->playerFlagPoint = flag;
    intro->playerFlagBasePoint = base;
    intro->playerPanel = group;
  } else {
    intro->oponnentNameTMP = nameText;
    intro->oponnentScoreTMP = score;
    intro->opponentFlagPoint = flag;
    intro->opponentFlagBasePoint = base;
    intro->oponnentPanel = group;
  }
  return group;
}

// A flat paper card (no separate shadow), so that it moves and scales as one piece.
engine::Image* PlainCard(Node* parent, const char* name, Vec2 at, Vec2 size) {
  // The image colour is plain white here because the sprite already carries the surface colour.
  // Slicing lets one 128 × 128 sprite serve cards of different sizes without distorting the
  // corners.
  engine::Image* card = ui::CreateImage(parent, name, {1, 1, 1, 1}, at, size);
  card->sprite = art::RoundedRect(128, 128, theme::CardRadius, theme::Surface, {0, 0, 0, 0.12f}, 3);
  card->type = engine::Image::Type::Sliced;
  return card;
}

// The tiles a side holds, under its score on a result card.
engine::Text* TilesLabel(Node* card, const char* name, float x) {
  // Measured from the card's centre, the label spans -97 to -47. That stays inside a 240-high
  // card, which ends at -120, and clear of the score above it, whose box ends at -37.
  return theme::MakeFittedLabel(card, name, "", theme::CaptionSize, {x, -72}, {300, 50}, theme::InkMuted,
                                TextAnchor::MiddleCenter);
}

// A reward row: the card the panels scale, holding its caption and value.
Node* RewardRow(Node* parent, const char* name, float y) {
  // Returns the card's node so that the caption and value become its children and scale with it.
  return PlainCard(parent, name, {0, y}, {760, 112})->GetNode();
}

}  // namespace

Game_IntroPanel* BuildIntroPanel(Node* parent) {
  Node* root = FullView(parent, "Game_IntroPanel");
  auto* intro = root->AddComponent<Game_IntroPanel>();
  // The sides are 560 high: the opponent covers 190 to 750 and the player -800 to -240. The gap
  // between them holds the 340-high fight panel, which spans -190 to 150.
  IntroSide(root, "oponnentPanel", 470, false, intro);
  IntroSide(root, "playerPanel", -520, true, intro);
  // Line and badge come after both sides, so they are drawn on top, and the badge in turn covers
  // the middle of the line.
  engine::Image* line = ui::CreateImage(root, "fightLine", theme::Primary, {0, -20}, {1000, 14});
  line->sprite = art::RoundedRect(64, 14, 7, {1, 1, 1, 1});
  line->type = engine::Image::Type::Sliced;
  intro->fightLine = line->GetNode();
  Node* fight = ui::CreateRect(root, "fightPanel", {0, -20}, {340, 340});
  // The group is on the holder and the badge is its child, so the holder can be faded while the
  // badge is scaled or moved by itself.
  intro->fightPanel = fight->AddComponent<engine::CanvasGroup>();
  engine::Image* badge = ui::CreateImage(fight, "fightImage", theme::Primary, {0, 0}, {300, 300});
  badge->sprite = art::Circle(300, {1, 1, 1, 1}, {1, 1, 1, 1}, 10);
  theme::MakeLabel(badge->GetNode(), "FightText", "نبرد!", theme::TitleSize + 8, {0, 6}, {280, 140}, theme::OnAction,
                   TextAnchor::MiddleCenter);
  intro->fightImage = badge->GetNode();
  return intro;
}

// One panel serves the three outcomes: it carries the ribbon and pedestal sprites for win, loss
// and draw, and the images below start with the win set. There are rays for a win and a draw but
// none for a loss.
Game_EndPanel* BuildEndPanel(Node* parent) {
  Node* root = FullView(parent, "Game_EndPanel");
  auto* end = root->AddComponent<Game_EndPanel>();
  end->winSprite = match_art::Ribbon(true, false);
  end->loseSprite = match_art::Ribbon(false, false);
  end->drawSprite = match_art::Ribbon(false, true);
  end->winEffect = match_art::Rays(true);
  end->drawEffect = match_art::Rays(false);
  end->winBase = match_art::Pedestal(true, false);
  end->loseBase = match_art::Pedestal(false, false);
  end->drawBase = match_art::Pedestal(false, true);

  // Made first, so the rays stay behind the pedestal, flag, crown and ribbon.
  end->effectImage = Icon(root, "effectImage", end->winEffect, {0, 385}, 680);
  end->basePanel = Icon(root, "basePanel", end->winBase, {0, 150}, 460);
  end->basePanel->GetNode()->transform.localScale = {1, 1, 1};
  // Icon makes a square, so the pedestal is given its flat 460 × 142 shape afterwards, about the
  // same centre.
  ui::RectOf(end->basePanel->GetNode())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {460, 142});
  end->flagAttachPoint = AttachPoint(root, "flagAttachPoint", 0, 330, 1.3f);
  end->crownImage = Icon(root, "crownImage", match_art::Crown(), {0, 590}, 200);
  end->titlePanel = Icon(root, "titlePanel", end->winSprite, {0, 780}, 800);
  ui::RectOf(end->titlePanel->GetNode())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 780}, {800, 200});
  // The ribbon has to fill its 800 × 200 rectangle whichever of the three sprites it shows,
  // because the title is laid out against that size.
  end->titlePanel->preserveAspect = false;
  // As a child of the ribbon the text moves and scales with it; 600 of the 800 width leaves 100
  // free at both ends.
  end->resultText = theme::MakeFittedLabel(end->titlePanel->GetNode(), "resultText", "", theme::TitleSize, {0, 10},
                                           {600, 110}, theme::OnAction, TextAnchor::MiddleCenter);

  end->displayName = theme::MakeFittedLabel(root, "displayName", "", theme::HeadingSize, {0, 20}, {900, 80},
                                            theme::OnDark, TextAnchor::MiddleCenter);

  // Both match scores.
  engine::Image* result = PlainCard(root, "resultPanel", {0, -150}, {900, 240});
  // The panel keeps the card's image; scores, captions and tile counts are children of its node
  // and follow it.
  end->resultPanel = result;
  Node* scores = result->GetNode();
  theme::MakeLabel(scores, "PlayerCaption", "شما", theme::CaptionSize, {230, 80}, {300, 50}, theme::PlayerSide,
                   TextAnchor::MiddleCenter);
  // The player is on the right and the opponent on the left, matching the captions and the
  // intended reading direction.
  end->playerScore = theme::MakeFittedLabel(scores, "playerScore", "۰", theme::TitleSize, {230, 8}, {300, 90},
                                            theme::Ink, TextAnchor::MiddleCenter);
  end->playerTiles = TilesLabel(scores, "playerTiles", 230);
  theme::MakeLabel(scores, "OpponentCaption", "حریف", theme::CaptionSize, {-230, 80}, {300, 50}, theme::OpponentSide,
                   TextAnchor::MiddleCenter);
  end->opponentScore = theme::MakeFittedLabel(scores, "opponentScore", "۰", theme::TitleSize, {-230, 8}, {300, 90},
                                              theme::Ink, TextAnchor::MiddleCenter);
  end->opponentTiles = TilesLabel(scores, "opponentTiles", -230);
  // The middle label covers -70 to 70 and the score boxes begin at 80 on either side, so even a
  // wide score does not run into it.
  theme::MakeLabel(scores, "Versus", "امتیاز", theme::CaptionSize, {0, 0}, {140, 60}, theme::InkMuted,
                   TextAnchor::MiddleCenter);

  // The reward rows, in the order they appear.
  Node* xp = RewardRow(root, "RewardXpRow", -350);
  theme::MakeLabel(xp, "Caption", "تجربه", theme::BodySize, {250, 0}, {240, 80}, theme::InkMuted,
                   TextAnchor::MiddleRight);
  end->rewardXpText = theme::MakeFittedLabel(xp, "rewardXpText", "", theme::HeadingSize, {-120, 0}, {400, 90},
                                             theme::Ink, TextAnchor::MiddleCenter);
  Node* cups = RewardRow(root, "RewardScoreRow", -480);
  theme::MakeLabel(cups, "Caption", "امتیاز", theme::BodySize, {250, 0}, {240, 80}, theme::InkMuted,
                   TextAnchor::MiddleRight);
  Icon(cups, "Star", match_art::Star(), {80, 0}, 64);
  end->rewardScoreText = theme::MakeFittedLabel(cups, "rewardScoreText", "", theme::HeadingSize, {-120, 0}, {400, 90},
                                                theme::Ink, TextAnchor::MiddleCenter);
  Node* icon = ui::CreateRect(root, "RewardIconRow", {0, -650}, {200, 200});
  // Starts with no sprite; the reward's picture has to be set on it before there is something to
  // show.
  end->rewardImage = Icon(icon, "rewardImage", nullptr, {0, 0}, 190);

  // The two buttons share a line: this one spans -80 to 460 and the review button -500 to -100, a
  // gap of 20. Their click listeners are not added here.
  end->returnButton =
      theme::MakeButton(root, "returnButton", "بازگشت به منو", theme::ButtonKind::Primary, {190, -840}, {540, 136});
  end->reviewButton = theme::MakeButton(root, "reviewButton", "مرور سؤال‌ها", theme::ButtonKind::Secondary,
                                        {-300, -840}, {400, 136});
  return end;
}

namespace {

// Panel has to offer the fields used below under exactly these names, or the template does not
// compile; no common base class is needed. Whatever differs between the results is added by the
// caller on the panel returned.
template <class Panel>
Panel* ResultPanel(Node* parent, const char* name) {
  Node* root = FullView(parent, name);
  auto* panel = root->AddComponent<Panel>();
  Node* profile = ui::CreateRect(root, "profileSection", {0, 300}, {900, 600});
  // Profile, result and rewards each have a canvas group, so the three sections can be faded in
  // separately.
  panel->profileSection = profile->AddComponent<engine::CanvasGroup>();
  panel->flagAttachPoint = AttachPoint(profile, "flagAttachPoint", 0, 80, 1.2f);
  panel->displayNameText = theme::MakeFittedLabel(profile, "displayNameText", "", theme::HeadingSize, {0, -200},
                                                  {860, 80}, theme::OnDark, TextAnchor::MiddleCenter);
  // The sections stack without touching: the profile ends at 0, the result covers -250 to -10 and
  // the rewards -670 to -270.
  Node* result = ui::CreateRect(root, "MatchResultPanel", {0, -130}, {900, 240});
  panel->MatchResultPanel = result->AddComponent<engine::CanvasGroup>();
  // The card is the first child, so the captions and scores that follow are drawn over it. It has
  // the size of its holder.
  PlainCard(result, "Card", {0, 0}, {900, 240});
  // Whose score is whose, as on the winner's panel.
  theme::MakeLabel(result, "PlayerCaption", "شما", theme::CaptionSize, {230, 80}, {300, 50}, theme::PlayerSide,
                   TextAnchor::MiddleCenter);
  panel->playerScoreText = theme::MakeFittedLabel(result, "playerScoreText", "۰", theme::TitleSize, {230, 8}, {300, 90},
                                                  theme::Ink, TextAnchor::MiddleCenter);
  panel->playerTilesText = TilesLabel(result, "playerTilesText", 230);
  theme::MakeLabel(result, "OpponentCaption", "حریف", theme::CaptionSize, {-230, 80}, {300, 50}, theme::OpponentSide,
                   TextAnchor::MiddleCenter);
  panel->opponentScoreText = theme::MakeFittedLabel(result, "opponentScoreText", "۰", theme::TitleSize, {-230, 8},
                                                    {300, 90}, theme::Ink, TextAnchor::MiddleCenter);
  panel->opponentTilesText = TilesLabel(result, "opponentTilesText", -230);
  theme::MakeLabel(result, "Versus", "امتیاز", theme::CaptionSize, {0, 0}, {140, 60}, theme::InkMuted,
                   TextAnchor::MiddleCenter);
  Node* rewards = ui::CreateRect(root, "rewardPanel", {0, -470}, {900, 400});
  panel->rewardPanel = rewards->AddComponent<engine::CanvasGroup>();
  // Row positions count from the centre of rewardPanel at -470: 130 here comes to -340 on the
  // screen, and the score row's 0 to -470.
  Node* xp = RewardRow(rewards, "RewardXpRow", 130);
  theme::MakeLabel(xp, "Caption", "تجربه", theme::BodySize, {250, 0}, {240, 80}, theme::InkMuted,
                   TextAnchor::MiddleRight);
  panel->rewardXpText = theme::MakeFittedLabel(xp, "rewardXpText", "", theme::HeadingSize, {-120, 0}, {400, 90},
                                               theme::Ink, TextAnchor::MiddleCenter);
  Node* score = RewardRow(rewards, "RewardScoreRow", 0);
  theme::MakeLabel(score, "Caption", "امتیاز", theme::BodySize, {250, 0}, {240, 80}, theme::InkMuted,
                   TextAnchor::MiddleRight);
  Icon(score, "Star", match_art::Star(), {80, 0}, 64);
  panel->rewardScoreText = theme::MakeFittedLabel(score, "rewardScoreText", "", theme::HeadingSize, {-120, 0},
                                                  {400, 90}, theme::Ink, TextAnchor::MiddleCenter);
  Node* icon = ui::CreateRect(rewards, "RewardIconRow", {0, -140}, {160, 160});
  panel->rewardImage = Icon(icon, "rewardImage", nullptr, {0, 0}, 150);
  // The return button covers -160 to 400, leaving room on the left for the emoji button, which
  // covers -396 to -264.
  panel->returnButton =
      theme::MakeButton(root, "returnButton", "بازگشت به منو", theme::ButtonKind::Primary, {120, -840}, {560, 136});
  panel->emojiButton =
      theme::MakeIconButton(root, "emojiButton", match_art::Smile(), {-330, -840}, 132, theme::Secondary);
  return panel;
}

// The title rides on its ribbon, so it grows in with it and never reaches past the ribbon's plate.
void RibbonTitle(engine::Image* ribbon, const char* title) {
  // The title box takes 540 of the ribbon's 700 width, 80 less on either side, and the label is a
  // fitted one because a translated or longer title has to stay within it.
  theme::MakeFittedLabel(ribbon->GetNode(), "Title", title, theme::TitleSize, {0, 9}, {540, 110}, theme::OnAction,
                         TextAnchor::MiddleCenter);
}

}  // namespace

Game_DrawPanel* BuildDrawPanel(Node* parent) {
  auto* panel = ResultPanel<Game_DrawPanel>(parent, "Game_DrawPanel");
  // The rays share the flag's centre at (0, 80) and belong to the profile section, so they fade
  // with it.
  panel->profileEffect = Icon(panel->profileSection->GetNode(), "profileEffect", match_art::Rays(false), {0, 80}, 560);
  // The template has already added the flag point and the name, so the rays would cover them if
  // they stayed last among the siblings.
  panel->profileEffect->GetNode()->SetAsFirstSibling();
  // The ribbon hangs from the root and not from the profile section, so it can appear before or
  // after that section fades in.
  panel->drowImage = Icon(panel->GetNode(), "drowImage", match_art::Ribbon(false, true), {0, 650}, 700);
  RibbonTitle(panel->drowImage, "مساوی شد");
  return panel;
}

// Differs from the draw panel in its ribbon and title and in having no rays behind the flag.
Game_LosePanel* BuildLosePanel(Node* parent) {
  auto* panel = ResultPanel<Game_LosePanel>(parent, "Game_LosePanel");
  panel->loseImage = Icon(panel->GetNode(), "loseImage", match_art::Ribbon(false, false), {0, 650}, 700);
  RibbonTitle(panel->loseImage, "شکست خوردید");
  return panel;
}

}  // namespace Tarkamon::scene::builders
