#include "net/rest/api/auth_event_api.hpp"

#include <gtest/gtest.h>

#include "net/rest/api/api_fixture.hpp"
#include "net/rest/core/api_exception.hpp"

namespace {

using namespace Tarkamon;
using rest_testing::As;
using rest_testing::What;
using testing_support::ScriptedReply;
using Names = std::vector<std::string>;

class AuthEventApiTest : public rest_testing::ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    TarkamonClient::SetTokenInMemory("");  // the sign-in calls run before there is a session
  }
};

TEST_F(AuthEventApiTest, NewAuthEventPostsTheRequestAndReportsSuccess) {
  server.Enqueue({200, R"({"data":{"is_new_user":true}})"});
  TarkamonClient::SetTokenInMemory("old-token-known-here");
  EXPECT_TRUE(Await(AuthEventAPI::NewAuthEvent("09121234567", "device-1")));
  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.Target, "/auth/initiate");
  EXPECT_EQ(seen.Body, R"({"identifier":"09121234567","device_id":"device-1"})");
  EXPECT_FALSE(seen.HasHeader("token"));
  EXPECT_EQ(analytics->DesignNames(), Names{"SignUpFlow:EnterPhoneNumber:Success"});
}

TEST_F(AuthEventApiTest, NewAuthEventFailuresAreReportedByCodeAndReRaised) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    const char* event;
    bool apiException;
  };
  const std::vector<Case> cases = {
      {"code already sent",
       {400, R"({"error":{"code":3003,"message":"true"}})"},
       "SignUpFlow:EnterPhoneNumber:Success",
       true},
      {"invalid input",
       {400, R"({"error":{"code":2001,"message":"bad"}})"},
       "SignUpFlow:EnterPhoneNumber:Failed_2001",
       true},
      {"no structured error", {404, ""}, "SignUpFlow:EnterPhoneNumber:Failed_-2", true},
      {"unreadable success", {200, "{oops"}, "SignUpFlow:EnterPhoneNumber:Failed_Unknown", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analytics->Clear();
    server.Enqueue(c.reply);
    auto error = AwaitFailure(AuthEventAPI::NewAuthEvent("09121234567", "d"));
    ASSERT_TRUE(error);
    EXPECT_EQ(As<ApiException>(error).has_value(), c.apiException) << What(error);
    EXPECT_EQ(analytics->DesignNames(), Names{c.event});
  }
}

TEST_F(AuthEventApiTest, ValidateStoresTheTokenReportsAndClearsConversion) {
  server.Enqueue({200, R"({"data":{"token":"brand-new-session-token"}})"});
  auto user = std::make_shared<User>();
  user->Profile.DisplayName = "مهمان";
  TarkamonClient::SetUser(user);
  TarkamonClient::SetIsConvertingGuest(true);

  EXPECT_EQ(Await(AuthEventAPI::ValidateAuthEvent("09121234567", "علی", "1234")), "brand-new-session-token");
  EXPECT_EQ(server.Requests().at(0).Target, "/auth/validate");
  EXPECT_EQ(server.Requests().at(0).Body,
            R"({"identifier":"09121234567","display_name":"علی","verification_code":"1234"})");
  EXPECT_FALSE(server.Requests().at(0).HasHeader("token"));
  EXPECT_EQ(TarkamonClient::Token(), "brand-new-session-token");
  EXPECT_EQ(engine::settings::Current().GetString("tarkamon_player_token"), "brand-new-session-token");
  EXPECT_FALSE(TarkamonClient::IsConvertingGuest());
  EXPECT_EQ(analytics->DesignNames(), (Names{"SignUpFlow:RenameAndApproveCode:Success", "Profile:NameChanged"}));
  EXPECT_TRUE(log.Contains("[API Response] "));
  EXPECT_FALSE(log.Contains("brand-new-session-token"));
}

TEST_F(AuthEventApiTest, AConvertingGuestSendsItsOwnSessionWithTheCodeAndNobodyElseDoes) {
  for (bool converting : {true, false}) {
    server.Enqueue({200, R"({"data":{"token":"phone-session"}})"});
    TarkamonClient::SetToken("guest-session");
    TarkamonClient::SetIsConvertingGuest(converting);
    EXPECT_EQ(Await(AuthEventAPI::ValidateAuthEvent("09121234567", "علی", "1234")), "phone-session");
    EXPECT_EQ(server.Requests().back().HasHeader("token"), converting) << "converting " << converting;
  }
}

TEST_F(AuthEventApiTest, ValidateNameChangeNeedsAConversionAndTwoDifferentNonBlankNames) {
  struct Case {
    const char* name;
    bool converting;
    const char* previous;
    std::optional<std::string> displayName;
    Names events;
  };
  const std::vector<Case> cases = {
      {"known account", false, "a", std::nullopt, {}},
      {"not converting", false, "a", "b", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"same name", true, "a", "a", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"blank previous", true, "  ", "b", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"blank new", true, "a", " ", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"no-break spaces only", true, "a", "\u00A0\u00A0", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"ideographic space previous", true, "\u3000", "b", {"SignUpFlow:RenameAndApproveCode:Success"}},
      {"zero-width non-joiner is a character",
       true,
       "a",
       "\u200C",
       {"SignUpFlow:RenameAndApproveCode:Success", "Profile:NameChanged"}},
      {"case differs", true, "ali", "Ali", {"SignUpFlow:RenameAndApproveCode:Success", "Profile:NameChanged"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analytics->Clear();
    server.Enqueue({200, R"({"data":{"token":"token-of-the-case"}})"});
    auto user = std::make_shared<User>();
    user->Profile.DisplayName = c.previous;
    TarkamonClient::SetUser(user);
    TarkamonClient::SetIsConvertingGuest(c.converting);
    Await(AuthEventAPI::ValidateAuthEvent("0912", c.displayName, "1"));
    EXPECT_EQ(analytics->DesignNames(), c.events);
  }
}

TEST_F(AuthEventApiTest, ValidateFailureReportsOnlyWithADisplayNameAndKeepsConversion) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::optional<std::string> displayName;
    Names events;
  };
  const std::vector<Case> cases = {
      {"wrong code",
       {400, R"({"error":{"code":3001,"message":"x"}})"},
       "n",
       {"SignUpFlow:RenameAndApproveCode:Failed_3001"}},
      {"no error body", {503, R"({"error":null})"}, "n", {"SignUpFlow:RenameAndApproveCode:Failed_-2"}},
      {"unreadable success", {200, R"({"data":{}})"}, "n", {"SignUpFlow:RenameAndApproveCode:Failed_Unknown"}},
      {"known account", {400, R"({"error":{"code":3002}})"}, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::HttpScriptServer s;
    s.SetHandler([reply = c.reply](const testing_support::RecordedRequest&) { return reply; });
    TarkamonClient::SetBaseUrl(s.BaseUrl());
    analytics->Clear();
    TarkamonClient::SetIsConvertingGuest(true);
    auto error = AwaitFailure(AuthEventAPI::ValidateAuthEvent("0912", c.displayName, "1"));
    EXPECT_TRUE(error);
    EXPECT_EQ(analytics->DesignNames(), c.events);
    EXPECT_TRUE(TarkamonClient::IsConvertingGuest());
    EXPECT_EQ(TarkamonClient::Token(), "");
  }
}

TEST_F(AuthEventApiTest, RegisterAsGuestReturnsTheTokenWithoutStoringOrReporting) {
  server.Enqueue({200, R"({"data":{"token":"guest-session-token"}})"});
  EXPECT_EQ(Await(AuthEventAPI::RegisterAsGuest("device-9")), "guest-session-token");
  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.Target, "/auth/guest");
  EXPECT_EQ(seen.Body, R"({"device_id":"device-9"})");
  EXPECT_FALSE(seen.HasHeader("token"));
  EXPECT_EQ(TarkamonClient::Token(), "");
  EXPECT_FALSE(engine::settings::Current().HasKey("tarkamon_player_token"));
  EXPECT_TRUE(analytics->DesignNames().empty());
  EXPECT_FALSE(log.Contains("guest-session-token"));
}

}  // namespace
