#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/ui/text.hpp"
#include "journey_fixture.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "services/flow/scene_names.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace {

using journey_test::Journey;
using Tarkamon::TarkamonClient;
namespace flow = Tarkamon::flow;

TEST_F(Journey, ANewPlayerSkipsTheTutorialPlaysAWholeMatchAgainstABotAndComesBackToTheMenu) {
  StartClient(ShortMatch());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(player->WaitForScene(flow::kTutorialScene, 20));

  // Skipping asks once, then registers the device as a guest and starts again.
  ASSERT_TRUE(player->WaitForNode("skipButton", 10));
  ASSERT_TRUE(player->Tap("skipButton"));
  ASSERT_TRUE(player->WaitForNode("skipConfirmButton", 5));
  ASSERT_TRUE(player->Tap("skipConfirmButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30));
  ASSERT_FALSE(TarkamonClient::Token().empty()) << "the guest's token is stored";

  // The starter wallet, as the backend stored it, in Persian digits.
  ASSERT_TRUE(TarkamonClient::User());
  const int gold = TarkamonClient::User()->Wallet.Gold;
  EXPECT_GE(gold, 50);
  ASSERT_TRUE(player->WaitUntil([&] { return CoinText() == Tarkamon::RTLNumberFormatter::Format(gold, true); }, 5,
                                "the top bar shows the wallet"));

  std::printf("resident memory in the menu: %.1f MB\n", static_cast<double>(ResidentKilobytes()) / 1024);
  ASSERT_TRUE(player->WaitForNode("playButton", 5));
  ASSERT_TRUE(player->Tap("playButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kGameScene, 30)) << "matched with a bot";
  const double toMatch = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds_from_start_to_match_scene", std::to_string(toMatch));
  std::printf("from start to the match scene: %.2f s\n", toMatch);

  const MatchPlayed played = PlayUntilTheEnd(150);
  ASSERT_TRUE(played.ended) << "the end panel appeared";
  EXPECT_GT(played.tilesTapped, 0);
  EXPECT_GT(played.answersTapped, 0);
  // Reported, not asserted on: from the client's start to the first moment the player could tap a tile.
  ASSERT_GT(played.firstTileTapAllowed, 0) << "the player had a turn with a tile to attack";
  RecordProperty("seconds_from_start_to_first_turn", std::to_string(played.firstTileTapAllowed));
  std::printf("from start to the player's first turn: %.2f s\n", played.firstTileTapAllowed);

  ASSERT_TRUE(player->Tap("returnButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kMenuScene, 30));
  OpenRewardPackages(30);
  // The wallet the backend stored after the fee, the gold kept from the match and any chest, as the menu shows it.
  ASSERT_TRUE(TarkamonClient::User());
  const int after = TarkamonClient::User()->Wallet.Gold;
  ASSERT_TRUE(player->WaitUntil([&] { return CoinText() == Tarkamon::RTLNumberFormatter::Format(after, true); }, 5,
                                "the top bar shows the wallet after the match"));

  const long rss = ResidentKilobytes();
  ASSERT_GT(rss, 0) << "VmRSS is readable";
  RecordProperty("resident_kilobytes_at_the_end", std::to_string(rss));
  std::printf("resident memory at the end: %.1f MB\n", static_cast<double>(rss) / 1024);
  // A guard against growth, set above the budget of 150 MB with room for what varies between runs (a reward package
  // opened just before adds 10-20 MB): the client, its backend (a few MB) and the test share the process, about
  // 110 MB in the menu and 133-136 MB after a match on this machine. The figure itself is recorded above.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Sanitizer builds keep shadow memory and freed blocks in quarantine: their figure says nothing about the client.
  EXPECT_LE(rss, 180 * 1024) << "the client (with the backend in the same process) stays within 180 MB";
#endif
  ReportFrames();
}

}  // namespace
