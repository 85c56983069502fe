/*
 * Taps through the match's sticker panel, or calls its click handler directly, and checks each
 * outcome where it shows: in the frames that reached the server, in the bubbles under the
 * spawner's two parents, and in the log. The set-up fills the sticker cache and the inventory
 * first and starts the match afterwards, so the panel builds its slots from known data. The
 * spawner's cooldown is the state these cases share: a send starts it, and the next local sticker
 * has to wait for it or reset nextAllowedSpawnTime.
 */
#include <algorithm>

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
  // The ordinary state message with only its type swapped, so the match starts from the same data.
  // The type must occur in the text: with no match, find returns npos and replace throws.
  static std::string Started() {
    std::string state = StateJson("me");
    state.replace(state.find("game_state"), std::string("game_state").size(), "game_started");
    return state;
  }
  // Taps the first picture slot (sticker_1) with the panel open: the sticker goes out and floats up.
  void SendTheFirstPictureSticker() {
    TapNode(emoji->showStickerPanelButton->GetNode());
    h.RunSeconds(0.4);
    ASSERT_TRUE(emoji->GetNode()->ActiveInHierarchy());
    // Marked after the panel has opened, so that only what the tap itself sends is compared.
    const size_t mark = Mark();
    TapNode(emoji->stickerPanel->GetChild(0));
    ASSERT_EQ(SentUntilFence(mark),
              std::vector<std::string>{R"({"type":"sticker","data":{"id":"sticker_1"},"client_id":"me"})"});
    ASSERT_EQ(spawner->playerParent->ChildCount(), 1u);
  }
  void SetUp() override {
    PanelTest::SetUp();
    // The player's selected sticker is in the visual cache before the match, as the start-up leaves it.
    auto load = GameData::Get<StickerSO>("sticker_1");
    ASSERT_TRUE(h.RunUntil([&] { return load.Done(); }, 2000, 0.02, 1));
    // The result is read only once the load reports Done, and a failed wait ends the set-up here.
    PlayerVisualCache::Stickers()["sticker_1"] = load.Result();
    // The cache also holds stickers the inventory does not select (sticker_2) or lacks (sticker_3): left from
    // another account, they are not the player's to send.
    auto more = GameData::Get<StickerSO>("sticker_2");
    ASSERT_TRUE(h.RunUntil([&] { return more.Done(); }, 2000, 0.02, 1));
    PlayerVisualCache::Stickers()["sticker_2"] = more.Result();
    // The cache key is what matters here, so sticker_3 borrows the asset of sticker_2.
    PlayerVisualCache::Stickers()["sticker_3"] = more.Result();
    InventoryItem owned;
    owned.Category = "sticker";
    owned.ProductID = "sticker_2";
    owned.Selected = false;
    // Works on a copy of the user and puts it in place before StartMatch, so the match begins with
    // the unselected sticker_2 already in the inventory.
    auto user = std::make_shared<User>(*TarkamonClient::User());
    user->Inventory["sticker"].push_back(owned);
    TarkamonClient::SetUser(user);
    StartMatch();
    Receive(Started());
    emoji = Panel<Game_EmojiPanel>();
    spawner = StickerSpawner::Instance();
    // The text slots load later than the panel appears; the slot test reads ids[1] and would
    // otherwise run ahead of them.
    ASSERT_TRUE(h.RunUntil([&] { return emoji->TextSlotsLoaded(); }, 2000, 0.02, 1));
  }
  void TearDown() override {
    // The cache is reached through static accessors, so its entries would carry over into the next
    // test.
    PlayerVisualCache::Clear();
    PanelTest::TearDown();
  }
  Game_EmojiPanel* emoji = nullptr;
  StickerSpawner* spawner = nullptr;
};

// The picture slot comes before the text slots, and the size is asserted first because ids[1] is
// read without a check.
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
  // A refused spawn returns null instead of a node.
  EXPECT_EQ(spawner->SpawnSticker(PlayerVisualCache::Stickers()["sticker_1"]->StickerTemplate, false), nullptr);
  // The button is back about 2.3 s after the tap (0.3 + 2), while the bubble gets one more second
  // to fade, about 3.3 s in all.
  h.RunSeconds(2);
  EXPECT_TRUE(emoji->showStickerPanelButton->interactable);
  EXPECT_NEAR(image->color.a, 1.f, 0.01f);
  EXPECT_TRUE(spawner->CanSpawn());
  h.RunSeconds(1);
  EXPECT_EQ(spawner->playerParent->ChildCount(), 0u);  // faded out and gone
}

TEST_F(StickerTest, TheOpponentsStickerFloatsDownEvenDuringTheLocalCooldown) {
  // Ten seconds outlasts the running time checked below, so the enemy sticker cannot owe its
  // appearance to a cooldown that ran out.
  spawner->nextAllowedSpawnTime = engine::Time::TimeSeconds() + 10;
  Receive(Message("sticker_sent", R"({"id":"text_sticker_3"})"));
  ASSERT_TRUE(h.RunUntil([&] { return spawner->enemyParent->ChildCount() == 1; }, 200, 0.02, 1));
  h.RunSeconds(1);
  EXPECT_LT(spawner->enemyParent->GetChild(0)->transform.localPosition.y, 0.f);
  // An id without an asset shows nothing.
  Receive(Message("sticker_sent", R"({"id":"no_such_sticker"})"));
  h.RunSeconds(0.5);
  // The one child is still the text_sticker_3 bubble; a second would come from the unknown id.
  EXPECT_EQ(spawner->enemyParent->ChildCount(), 1u);
}

TEST_F(StickerTest, AStickerThePlayerDoesNotOwnOrHasNotSelectedIsNeitherOfferedNorSent) {
  const auto& ids = emoji->SlotIds();
  // Three ways of not being sendable: sticker_2 is owned but not selected, sticker_3 is only
  // cached, and sticker_9 is in neither place.
  for (const char* id : {"sticker_2", "sticker_3", "sticker_9"}) {
    EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is offered";
    const size_t mark = Mark();
    // No slot offers these ids, so the handler is called directly. It gets the valid template of
    // sticker_1, which leaves the id as the reason for refusing.
    emoji->OnStickerClicked(id, PlayerVisualCache::Stickers()["sticker_1"]->StickerTemplate);
    EXPECT_TRUE(SentUntilFence(mark).empty()) << id;
    EXPECT_EQ(logs.Count(engine::log::Level::Warning, fmt::format("Sticker '{}' is not one of the player's", id)), 1);
    EXPECT_EQ(spawner->playerParent->ChildCount(), 0u) << id;
    // A refused click must not start the cooldown.
    EXPECT_TRUE(emoji->showStickerPanelButton->interactable) << id;
  }
}

// The refusal carries null data and so names no action; it is charged to the action sent last.
TEST_F(StickerTest, AStickerTheServerRefusesIsTakenBackAtOnce) {
  struct Case {
    const char* refusal;
    bool laterAction;  // another action went out after the sticker: the refusal is that action's
    bool takenBack;
  };
  for (const Case& c : {Case{"not_enough_coin", false, true}, Case{"action_rate_limited", false, true},
                        Case{"action_rate_limited", true, false}}) {
    SCOPED_TRACE(std::string(c.refusal) + (c.laterAction ? " after another action" : ""));
    // The previous round's send started the cooldown, which would block this one.
    spawner->nextAllowedSpawnTime = 0;
    SendTheFirstPictureSticker();
    if (c.laterAction) GameServerAction::OpenedQuestion(1);
    Receive(Message(c.refusal, "null"));
    h.Step();
    EXPECT_EQ(spawner->playerParent->ChildCount(), c.takenBack ? 0u : 1u);
    EXPECT_EQ(logs.Count(engine::log::Level::Info, "Sticker 'sticker_1' refused by the server; taken back"),
              c.takenBack ? 1 : 0);
    h.RunSeconds(3);  // the cooldown, and the bubble left alone floats away
    ASSERT_EQ(spawner->playerParent->ChildCount(), 0u);
    // The counts above are per round, so each round needs an empty log.
    logs.Clear();
  }
  // A sticker the server took stays until it floats away, whatever is refused later.
  spawner->nextAllowedSpawnTime = 0;
  SendTheFirstPictureSticker();
  GameServerAction::ShowHint(1);
  Receive(Message("not_enough_coin", "null"));
  h.Step();
  EXPECT_EQ(spawner->playerParent->ChildCount(), 1u);
}

TEST_F(StickerTest, NoStickerGoesOutOrShowsOnceTheMatchHasEnded) {
  Receive(Message("game_ended", R"({"winners":["bot_1"],"losers":["me"]})"));
  h.Step();
  const size_t mark = Mark();
  // sticker_1 is owned and selected, so the ended match is what holds it back.
  emoji->OnStickerClicked("sticker_1", PlayerVisualCache::Stickers()["sticker_1"]->StickerTemplate);
  EXPECT_TRUE(SentUntilFence(mark).empty());
  EXPECT_EQ(spawner->playerParent->ChildCount(), 0u);
  EXPECT_EQ(logs.Count(engine::log::Level::Info, "Sticker 'sticker_1' outside a running match; not sent"), 1);
}

}  // namespace
}  // namespace Tarkamon::scene::testing_panels
