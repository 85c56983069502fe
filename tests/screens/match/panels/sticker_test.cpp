#include "content/catalogue/game_data.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "panel_fixture.hpp"
#include "screens/match/panels/game_emoji_panel.hpp"
#include "screens/match/panels/sticker_spawner.hpp"

namespace Tarkamon::scene::testing_panels {
namespace {

class StickerTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The player's selected sticker is in the visual cache before the match, as the start-up leaves it.
    auto load = GameData::Get<StickerSO>("sticker_1");
    ASSERT_TRUE(h.RunUntil([&] { return load.Done(); }, 2000, 0.02, 1));
    PlayerVisualCache::Stickers()["sticker_1"] = load.Result();
    StartMatch();
    Receive(StateJson("me"));
    emoji = Panel<Game_EmojiPanel>();
    spawner = StickerSpawner::Instance();
    ASSERT_TRUE(h.RunUntil([&] { return emoji->TextSlotsLoaded(); }, 2000, 0.02, 1));
  }
  void TearDown() override {
    PlayerVisualCache::Clear();
    PanelTest::TearDown();
  }
  Game_EmojiPanel* emoji = nullptr;
  StickerSpawner* spawner = nullptr;
};

TEST_F(StickerTest, SlotsHoldTheSelectedPictureStickersAndTheTextStickers) {
  const auto& ids = emoji->SlotIds();
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids.front(), "sticker_1");
  EXPECT_EQ(ids[1], "text_sticker_1");
  EXPECT_EQ(emoji->stickerPanel->ChildCount(), 1u);  // the unused picture slots are gone
}

TEST_F(StickerTest, SendingFloatsItUpAndHoldsTheButtonForTheCooldown) {
  TapNode(emoji->showStickerPanelButton->GetNode());
  h.RunSeconds(0.4);
  ASSERT_TRUE(emoji->GetNode()->ActiveInHierarchy());
  const size_t mark = Mark();
  TapNode(emoji->stickerPanel->GetChild(0));
  EXPECT_EQ(SentUntilFence(mark),
            std::vector<std::string>{R"({"type":"sticker","data":{"id":"sticker_1"},"client_id":"me"})"});
  h.RunSeconds(0.3);
  EXPECT_FALSE(emoji->GetNode()->ActiveInHierarchy());
  ASSERT_EQ(spawner->playerParent->ChildCount(), 1u);
  engine::Node* sticker = spawner->playerParent->GetChild(0);
  EXPECT_GT(sticker->transform.localPosition.y, 0.f);
  // The cooldown: the button is off and half transparent, the panel does not open, a local sticker is refused.
  auto* image = emoji->showStickerPanelButton->GetComponent<engine::Image>();
  EXPECT_FALSE(emoji->showStickerPanelButton->interactable);
  EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
  emoji->ShowStickerPanel();
  h.Step();
  EXPECT_FALSE(emoji->GetNode()->ActiveInHierarchy());
  EXPECT_EQ(spawner->SpawnSticker(PlayerVisualCache::Stickers()["sticker_1"]->StickerTemplate, false), nullptr);
  h.RunSeconds(2);
  EXPECT_TRUE(emoji->showStickerPanelButton->interactable);
  EXPECT_NEAR(image->color.a, 1.f, 0.01f);
  EXPECT_TRUE(spawner->CanSpawn());
  h.RunSeconds(1);
  EXPECT_EQ(spawner->playerParent->ChildCount(), 0u);  // faded out and gone
}

TEST_F(StickerTest, TheOpponentsStickerFloatsDownEvenDuringTheLocalCooldown) {
  spawner->nextAllowedSpawnTime = engine::Time::TimeSeconds() + 10;
  Receive(Message("sticker_sent", R"({"id":"text_sticker_3"})"));
  ASSERT_TRUE(h.RunUntil([&] { return spawner->enemyParent->ChildCount() == 1; }, 200, 0.02, 1));
  h.RunSeconds(1);
  EXPECT_LT(spawner->enemyParent->GetChild(0)->transform.localPosition.y, 0.f);
  // An id without an asset shows nothing.
  Receive(Message("sticker_sent", R"({"id":"no_such_sticker"})"));
  h.RunSeconds(0.5);
  EXPECT_EQ(spawner->enemyParent->ChildCount(), 1u);
}

TEST_F(StickerTest, AStickerThePlayerDoesNotOwnIsRefusedAndNotSent) {
  const size_t mark = Mark();
  emoji->OnStickerClicked("sticker_9", PlayerVisualCache::Stickers()["sticker_1"]->StickerTemplate);
  EXPECT_TRUE(SentUntilFence(mark).empty());
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "Sticker 'sticker_9' is not one of the player's stickers"), 1);
  EXPECT_EQ(spawner->playerParent->ChildCount(), 0u);
  EXPECT_TRUE(emoji->showStickerPanelButton->interactable);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
