#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "flow/scene_names.hpp"
#include "journey_fixture.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"

namespace {

using journey_test::Journey;
using Tarkamon::TarkamonClient;
namespace flow = Tarkamon::flow;

TEST_F(Journey, ANewPlayerSkipsTheTutorialPlaysAWholeMatchAgainstABotAndComesBackToTheMenu) {
  StartClient(ShortMatch());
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

  ASSERT_TRUE(player->WaitForNode("playButton", 5));
  ASSERT_TRUE(player->Tap("playButton"));
  ASSERT_TRUE(player->WaitForScene(flow::kGameScene, 30)) << "matched with a bot";
}

}  // namespace
