/*
 * Checks GameAPI::IsActiveGame against a local server that plays back queued replies: each test
 * queues one, awaits the call, and compares the parsed response or the exception that comes out.
 */
#include "game/api/game_api.hpp"

#include <gtest/gtest.h>

#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/rest_fixture.hpp"

namespace {

using namespace Tarkamon;
using rest_testing::As;
using rest_testing::What;

class GameApiTest : public rest_testing::RestFixture {
 protected:
  // The base set-up runs first; the token set after it is the one expected in the request's
  // "token" header.
  void SetUp() override {
    RestFixture::SetUp();
    TarkamonClient::SetTokenInMemory("active-game-session-token");
  }
};

TEST_F(GameApiTest, ActiveGameReadsTheWholeDataWithTheOpponent) {
  server.Enqueue({200, R"({"data":{"active":true,"matched_player":{"display_name":"حریف","score":12,
      "is_reconnect":true,"user_id":"bot-3","appearance":{"flag":"f1","flag_base":"b1","castle":"c1"},"is_bot":true}}})"});
  IsActiveGameResponse r = Await(GameAPI::IsActiveGame());
  EXPECT_TRUE(r.Active);
  // Fatal, because the lines below dereference the opponent.
  ASSERT_TRUE(r.MatchedPlayer);
  EXPECT_EQ(r.MatchedPlayer->DisplayName, "حریف");
  EXPECT_TRUE(r.MatchedPlayer->IsReconnect);
  EXPECT_TRUE(r.MatchedPlayer->IsBot);
  EXPECT_EQ(r.MatchedPlayer->Appearance.at("castle"), "c1");

  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "GET");
  EXPECT_EQ(seen[0].Target, "/game/active");
  EXPECT_EQ(seen[0].Header("token"), "active-game-session-token");
}

TEST_F(GameApiTest, NoActiveGame) {
  server.Enqueue({200, R"({"data":{"active":false,"matched_player":null}})"});
  IsActiveGameResponse r = Await(GameAPI::IsActiveGame());
  EXPECT_FALSE(r.Active);
  EXPECT_FALSE(r.MatchedPlayer);
}

TEST_F(GameApiTest, RequestLayerErrorsReachTheCaller) {
  server.Enqueue({401, R"({"error":{"code":401,"message":"expired"}})"});
  auto error = AwaitFailure(GameAPI::IsActiveGame());
  auto e = As<ApiException>(error);
  ASSERT_TRUE(e) << What(error);
  EXPECT_EQ(e->HttpStatusCode, 401);
  // The status comes from the HTTP reply and this code from the JSON body; both must survive.
  EXPECT_EQ(e->Error->Code, 401);
  // One request in total: a 401 is passed on without a second try.
  EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
