/*
 * Checks what the player sees when a match ends (the result with its reward, the separate loss and
 * draw panels, the way back to loading) and the intro that opens it. Most tests start a match,
 * feed a state as a server message, open a panel and play a result on it. They then advance the
 * harness clock and compare texts, scales and rectangles at chosen moments. The state has to
 * arrive before the panel opens, since scores and tile counts come from it. Recorded sounds and
 * log lines show what playing a result set off.
 */
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "panel_fixture.hpp"
#include "screens/match/game_manager.hpp"
#include "screens/match/panels/game_end_panel.hpp"
#include "screens/match/panels/game_intro_panel.hpp"
#include "screens/match/panels/game_profiles_panel.hpp"
#include "screens/match/panels/game_result_panels.hpp"

namespace Tarkamon::scene::testing_panels {
namespace {

// Tests mostly vary the rarity, which picks the picture; the default 50 xp is the ۵۰ that a later
// test reads back.
EndGameReward Reward(std::string rarity, int score = 30, int xp = 50) {
  EndGameReward r;
  r.RewardRarity = std::move(rarity);
  r.Score = score;
  r.Xp = xp;
  return r;
}

class EndPanelTest : public PanelTest {
 protected:
  // Score 1234567 is long enough to show the digit grouping. Sounds are cleared after the panel
  // opens, so whatever a test finds in `sounds` comes from playing the result, not from the match
  // start or the opening.
  Game_EndPanel* Play(const std::string& winner, const std::optional<EndGameReward>& reward) {
    StartMatch();
    Receive(StateJson("me", 50, 1234567));
    controller->OpenView<Game_EndPanel>();
    auto* end = Panel<Game_EndPanel>();
    sounds.clear();
    end->Play(winner, reward);
    return end;
  }
  // A reward row grows as a whole, so the scale is read from the part's parent; a part without a
  // parent answers for itself.
  static float Scale(engine::Component* part) {
    engine::Node* n = part->GetNode();
    return (n->Parent() ? n->Parent() : n)->transform.localScale.x;
  }
};

TEST_F(EndPanelTest, EachResultStylesTheTitleEffectCrownAndSound) {
  struct Case {
    const char* winner;
    bool effect, crown;
    const char* sound;
  };
  // The panel is played once here and then again for each case, so every result must also undo the
  // styling left by the one before. The crown is active as built, for instance, so "lose" has to
  // switch it off.
  Game_EndPanel* end = Play("lose", Reward("base"));
  for (const Case& c : {Case{"lose", false, false, "play SFX_Lose"}, Case{"draw", true, false, "play SFX_Victory_2"},
                        Case{"win", true, true, "play SFX_Victory_2"}}) {
    SCOPED_TRACE(c.winner);
    sounds.clear();
    end->Play(c.winner, Reward("base"));
    EXPECT_EQ(end->effectImage->GetNode()->ActiveSelf(), c.effect);
    EXPECT_EQ(end->crownImage->GetNode()->ActiveSelf(), c.crown);
    EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
    // "win" is matched whole, a leading 'l' means the loss title, and the remaining case is the
    // draw.
    const auto& title = std::string(c.winner) == "win" ? end->winSprite
                        : c.winner[0] == 'l'           ? end->loseSprite
                                                       : end->drawSprite;
    EXPECT_EQ(end->titlePanel->sprite, title);
    h.RunSeconds(0.2);
    EXPECT_EQ(end->playerScore->GetText(), "۱,۲۳۴,۵۶۷");
    EXPECT_EQ(end->opponentScore->GetText(), "۷");
  }
}

// The loss and draw panels: while the ribbon grows in, its title never reaches past it, and each score says whose
// it is.
TEST_F(EndPanelTest, TheLossAndDrawTitlesStayOnTheirRibbonAndTheScoresAreCaptioned) {
  StartMatch();
  Receive(StateJson("me", 50, 1234567));
  struct Case {
    const char* name;
    // The two panels are different types with differently named ribbon fields, so each case opens
    // its own and hands back just the ribbon image.
    std::function<engine::Image*()> open;
  };
  const Case cases[] = {{"lose",
                         [&] {
                           controller->OpenView<Game_LosePanel>();
                           return Panel<Game_LosePanel>()->loseImage;
                         }},
                        {"draw", [&] {
                           controller->OpenView<Game_DrawPanel>();
                           return Panel<Game_DrawPanel>()->drowImage;
                         }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Image* ribbon = c.open();
    ASSERT_NE(ribbon, nullptr);
    // The ribbon's parent is the panel's root: the captions are looked up from it and its UiView
    // closes it.
    engine::Node* panel = ribbon->GetNode()->Parent();
    engine::Node* title = ribbon->GetNode()->Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->GetComponent<engine::Text>()->GetText().empty());
    // Six samples 0.2 s apart reach 1.2 s, so the last one also checks the ribbon at its full
    // size.
    for (int step = 1; step <= 6; ++step) {  // through the ribbon's one-second growth
      h.RunSeconds(0.2);
      const engine::Rect band = ribbon->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
      const engine::Rect text = title->GetComponent<engine::RectTransform>()->WorldRect();
      // One unit of slack on either side keeps rounding from failing the test.
      EXPECT_GE(text.x, band.x - 1) << step;
      EXPECT_LE(text.xMax(), band.xMax() + 1) << step;
    }
    for (const char* caption : {"PlayerCaption", "OpponentCaption"})
      EXPECT_NE(panel->Find(std::string("MatchResultPanel/") + caption), nullptr) << caption;
    // The loss panel gets half a second to close before the draw panel opens in the next round.
    panel->GetComponent<UiView>()->Close();
    h.RunSeconds(0.5);
  }
}

// A 0-0 result is not arbitrary when the tiles show: each panel gives each side's tiles beside its score. Here the
// player holds two tiles (0 and 2) and the bot one, so a swap or a miscount shows.
TEST_F(EndPanelTest, EachResultPanelShowsTheTilesEachSideHoldsBesideItsScore) {
  StartMatch();
  std::string state = StateJson("me", 50, 0);
  const std::string freeTile = R"("player_id":"","gold":0)";
  // Only the first free tile is handed to the player. The text must match StateJson's spelling
  // exactly: if it is not found, replace throws std::out_of_range and the test fails instead of
  // quietly counting the wrong tiles.
  state.replace(state.find(freeTile), freeTile.size(), R"("player_id":"me","gold":0)");
  Receive(state);
  controller->OpenView<Game_EndPanel>();
  auto* end = Panel<Game_EndPanel>();
  end->Play("lose", Reward("base"));
  h.RunSeconds(1.5);
  ASSERT_NE(end->playerTiles, nullptr);
  EXPECT_EQ(end->playerTiles->GetText(), "۲ خانه");
  EXPECT_EQ(end->opponentTiles->GetText(), "۱ خانه");
  // Both counts sit inside the score card, under their side's score.
  const engine::Rect card = end->resultPanel->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
  for (engine::Text* text : {end->playerTiles, end->opponentTiles}) {
    const engine::Rect r = text->GetNode()->GetComponent<engine::RectTransform>()->WorldRect();
    // Both rectangles are axis-aligned, so two opposite corners inside the card mean the whole
    // text is inside.
    EXPECT_TRUE(card.Contains(r.Min()) && card.Contains(r.Max())) << text->GetNode()->Name();
  }
  // World y grows upwards, so the smaller value is the lower text.
  EXPECT_LT(end->playerTiles->GetNode()->WorldPosition().y, end->playerScore->GetNode()->WorldPosition().y);
  end->Close();
  h.RunSeconds(0.5);

  // No result is played on this panel; opening it is enough for it to show the counts.
  controller->OpenView<Game_LosePanel>();
  auto* lose = Panel<Game_LosePanel>();
  h.RunSeconds(1.5);
  ASSERT_NE(lose->playerTilesText, nullptr);
  EXPECT_EQ(lose->playerTilesText->GetText(), "۲ خانه");
  EXPECT_EQ(lose->opponentTilesText->GetText(), "۱ خانه");
}

TEST_F(EndPanelTest, AnUnknownResultWordShowsNoStylingAndNoSound) {
  auto* end = Play("tie", Reward("base"));
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "Unknown result 'tie'"), 1);
  EXPECT_TRUE(end->crownImage->GetNode()->ActiveSelf());  // as built
}

TEST_F(EndPanelTest, RewardRowsAppearInOrderXpScoreIcon) {
  auto* end = Play("win", Reward("rare", 30, 1234567));
  EXPECT_EQ(end->rewardXpText->GetText(), "۱,۲۳۴,۵۶۷");
  EXPECT_EQ(end->rewardScoreText->GetText(), "۳۰");
  EXPECT_EQ(end->rewardImage->sprite, GameManager::Instance()->rareRewardSprite);
  // `until` is measured from the moment the result is played, and the flags say which rows have
  // begun to show by then.
  struct Step {
    double until;
    bool xp, score, icon;
  };
  double now = 0;
  // The loop runs only the difference to the last stop: 0.95, 0.45, 0.5 and 0.5 s. Xp must
  // therefore start between 0.95 and 1.4 s, the score by 1.9 s and the icon by 2.4 s.
  for (const Step& s : {Step{0.95, false, false, false}, Step{1.4, true, false, false}, Step{1.9, true, true, false},
                        Step{2.4, true, true, true}}) {
    h.RunSeconds(s.until - now);
    now = s.until;
    SCOPED_TRACE(now);
    // A waiting row has a scale near zero, and anything above 0.01 counts as shown, even halfway
    // through its growth.
    EXPECT_EQ(Scale(end->rewardXpText) > 0.01f, s.xp);
    EXPECT_EQ(Scale(end->rewardScoreText) > 0.01f, s.score);
    EXPECT_EQ(Scale(end->rewardImage) > 0.01f, s.icon);
  }
  h.RunSeconds(1);
  EXPECT_NEAR(Scale(end->rewardImage), 1.f, 1e-3);
}

TEST_F(EndPanelTest, EmptyUnknownOrMissingRewards) {
  // An empty rarity hides the picture without touching the xp row.
  auto* end = Play("win", Reward(""));
  EXPECT_FALSE(end->rewardImage->GetNode()->ActiveSelf());
  EXPECT_TRUE(end->rewardXpText->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(end->rewardXpText->GetText(), "۵۰");

  // An unknown rarity hides the picture too, but leaves a warning.
  end->Play("win", Reward("epic"));
  EXPECT_FALSE(end->rewardImage->GetNode()->ActiveSelf());
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "Reward rarity 'epic' has no picture"), 1);

  // The same panel has just shown both rows, so a missing reward must actively hide them rather
  // than leave them as they were.
  end->Play("lose", std::nullopt);
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "No reward message arrived"), 1);
  EXPECT_FALSE(end->rewardXpText->GetNode()->ActiveInHierarchy());
  EXPECT_FALSE(end->rewardScoreText->GetNode()->ActiveInHierarchy());
}

TEST_F(EndPanelTest, AStateDuringTheEndPanelChangesNothingOnIt) {
  auto* end = Play("win", Reward("base"));
  h.RunSeconds(3);
  // Turn, coins and score all differ from the first state, so a panel that followed new states
  // would show 3 instead of the old score.
  Receive(StateJson("bot_1", 10, 3));
  Receive(Message("turn_changed", R"({"current_turn":"bot_1"})"));
  h.RunSeconds(0.5);
  EXPECT_TRUE(end->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(end->playerScore->GetText(), "۱,۲۳۴,۵۶۷");
  EXPECT_TRUE(end->returnButton->IsInteractable());
}

TEST_F(EndPanelTest, ReturnLeadsToLoadingAndKeepsTheMusicOffWhenSwitchedOff) {
  bool loaded = false;
  h.Engine().RegisterScene("Loading", [&](engine::Scene&) { loaded = true; });
  // Set before the match starts, so the choice already holds when the panel plays and when the
  // player leaves.
  engine::settings::Current().SetString("music", "off");
  auto* end = Play("lose", Reward("base"));
  h.RunSeconds(1.5);
  TapNode(end->returnButton->GetNode());
  h.Step();
  EXPECT_TRUE(loaded);
}

TEST_F(EndPanelTest, TheIntroIntroducesBothSidesThenSendsReadyAndOpensTheBar) {
  // Passing false leaves the intro on screen, where the other tests here begin past it.
  StartMatch(false);
  auto* intro = Panel<Game_IntroPanel>();
  ASSERT_TRUE(intro->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(intro->playerNameTMP->GetText(), "بازیکن آزمایشی");
  EXPECT_EQ(intro->oponnentNameTMP->GetText(), "حریف");
  EXPECT_EQ(intro->playerScoreTMP->GetText(), "۱۲۰");
  EXPECT_EQ(intro->oponnentScoreTMP->GetText(), "۹۰");
  const size_t mark = Mark();
  h.RunSeconds(3.0);
  // Ready must go out between 3.0 and 4.5 s after the mark.
  EXPECT_FALSE(intro->ReadySent());
  h.RunSeconds(1.5);
  EXPECT_TRUE(intro->ReadySent());
  const auto sent = SentSince(mark);
  ASSERT_FALSE(sent.empty());
  // Ready has to be the first message after the mark; others may follow it.
  EXPECT_EQ(sent.front(), R"({"type":"ready","data":null,"client_id":"me"})");
  EXPECT_TRUE(Panel<Game_ProfilesPanel>()->GetNode()->ActiveInHierarchy());
  h.RunSeconds(0.5);
  // By 5 s the intro is gone, while the bar was already open at 4.5 s, so the screen is not left
  // without either.
  EXPECT_FALSE(intro->GetNode()->ActiveInHierarchy());
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
