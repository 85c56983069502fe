// What the sign-in views send and how they read the backend's "code already sent" answer, against a scripted
// backend whose answers the test chooses.
#include <mutex>
#include <nlohmann/json.hpp>

#include "auth_fixture.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "support/http_script_server.hpp"

namespace auth_testing {
namespace {

using testing_support::RecordedRequest;
using testing_support::ScriptedReply;

// The body is built by plain joining, so a message with a quote or a backslash would make invalid
// JSON. The HTTP status and the backend's own code are separate values: the already-sent case
// below uses status 409 with code 3003.
ScriptedReply Refusal(int status, int code, const std::string& message) {
  return {status, "{\"error\":{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}}"};
}

// Answers fills initiateReplies and the server's handler takes from it, one reply per
// /auth/initiate request. Both hold the mutex while they touch the list.
class ScriptedAuthTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    Tarkamon::TarkamonClient::SetBaseUrl(script.BaseUrl());
    script.SetHandler([this](const RecordedRequest& r) {
      std::lock_guard lock(mutex);
      if (r.Target == "/auth/initiate") {
        // The front reply is copied out before it is erased. Once the list is empty the default
        // answer, a known number, is given: after Answers({A, B}) the first request gets A, the
        // second B and a third the default.
        ScriptedReply reply =
            initiateReplies.empty() ? ScriptedReply{200, R"({"data":{"is_new_user":false}})"} : initiateReplies.front();
        if (!initiateReplies.empty()) initiateReplies.erase(initiateReplies.begin());
        return reply;
      }
      if (r.Target == "/auth/validate") return ScriptedReply{200, R"({"data":{"token":"scripted-token"}})"};
      return ScriptedReply{404, ""};
    });
  }
  // The index counts requests to this path alone, because seen++ runs only after the target has
  // matched. If there is no such request the result is a JSON null.
  nlohmann::json Body(const std::string& path, size_t index = 0) {
    size_t seen = 0;
    for (const auto& r : script.Requests())
      if (r.Target == path && seen++ == index) return nlohmann::json::parse(r.Body);
    return nullptr;
  }
  // Replaces whatever replies are still waiting; nothing is appended.
  void Answers(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex);
    initiateReplies = std::move(replies);
  }

  testing_support::HttpScriptServer script;
  std::mutex mutex;
  std::vector<ScriptedReply> initiateReplies;
};

TEST_F(ScriptedAuthTest, TheNumberGoesOutAsTypedForTheCodeAndInAsciiDigitsWithTheCode) {
  engine::settings::Current().SetInt("Tuturial", 1);
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone("۰۹۱۲۱۲۳۴۵۶۷");
  ASSERT_TRUE(ViewOpen("View_Verify"));
  EXPECT_EQ(Body("/auth/initiate")["identifier"], "۰۹۱۲۱۲۳۴۵۶۷");
  Tap("View_Verify", "verificationCodeInput");
  // The code mixes Persian digits (12), Arabic ones (34) and an ASCII 5, so "12345" in the request
  // proves that both digit ranges are converted.
  Type("۱۲٣٤5");
  Tap("View_Verify", "continueButton");
  // The scene change marks the end of the validation, so the request body and the token are read
  // after it.
  ASSERT_TRUE(RunUntil([&] { return Scene() == "Loading"; }));
  const nlohmann::json validate = Body("/auth/validate");
  EXPECT_EQ(validate["identifier"], "09121234567");
  EXPECT_EQ(validate["verification_code"], "12345");
  EXPECT_TRUE(validate["display_name"].is_null());
  EXPECT_EQ(Tarkamon::TarkamonClient::Token(), "scripted-token");
}

struct AlreadySentCase {
  const char* name;
  bool newBefore;       // the earlier answer found the number new
  const char* message;  // the 3003 answer's message
  const char* expected;
};

class AlreadySentTest : public ScriptedAuthTest, public ::testing::WithParamInterface<AlreadySentCase> {};

TEST_P(AlreadySentTest, OpensTheCodeViewTheMessageAndTheEarlierAnswerPointTo) {
  const AlreadySentCase& c = GetParam();
  // The first request gets an ordinary success, which sets the earlier answer; the second gets the
  // refusal under test.
  Answers({ScriptedReply{200, c.newBefore ? R"({"data":{"is_new_user":true}})" : R"({"data":{"is_new_user":false}})"},
           Refusal(409, 3003, c.message)});
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone("09121234567");
  // Back to the phone entry and ask again.
  if (ViewOpen("View_NewVerify")) Tap("View_NewVerify", "returnButton");
  // This tap runs in each case. For a number first found new it is the second step back, after the
  // one out of View_NewVerify.
  Tap("View_Verify", "returnButton");
  ASSERT_TRUE(ViewOpen("View_PhoneNumber"));
  Tap("View_PhoneNumber", "continueButton");
  // The request count reaches 2 before the answer has been handled, so the wait view must be
  // closed as well.
  ASSERT_TRUE(RunUntil([&] { return script.RequestCount() == 2 && !ViewOpen("View_Wait"); }));
  Frames(5);
  EXPECT_TRUE(ViewOpen(c.expected));
  EXPECT_FALSE(panel->IsShown());
  // One success comes from the 200 answer and one from the 3003 refusal.
  EXPECT_EQ(DesignCount("SignUpFlow:EnterPhoneNumber:Success"), 2) << "a code already sent counts as a success";
}

// The view for new numbers is expected as soon as either answer says new: false then "true" opens
// it, and so does true then "false". Only two known answers lead to View_Verify.
INSTANTIATE_TEST_SUITE_P(Answers, AlreadySentTest,
                         ::testing::Values(AlreadySentCase{"KnownThenNew", false, "true", "View_NewVerify"},
                                           AlreadySentCase{"KnownThenKnown", false, "false", "View_Verify"},
                                           AlreadySentCase{"NewThenKnown", true, "false", "View_NewVerify"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScriptedAuthTest, ARefusedSessionOffersToStartSignInAgain) {
  Answers({Refusal(401, 401, "no")});
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone("09121234567");
  ASSERT_TRUE(panel->IsShown());
  // The panel's text is looked up by code; the backend's own "no" is not what is shown.
  EXPECT_EQ(panel->Message(), Tarkamon::ErrorCodeManager::GetMessage(401));
  EXPECT_TRUE(ViewOpen("View_PhoneNumber"));
  EXPECT_FALSE(ViewOpen("View_Wait"));
  panel->PressButton();
  Frames(5);
  EXPECT_TRUE(ViewOpen("View_Register")) << "the scene was loaded again";
}

// Unlike the 401 case, this checks that the backend's message, "slow down", reaches the log while
// the panel shows the text kept for code 429.
TEST_F(ScriptedAuthTest, AnyOtherRefusalIsShownTooAndTheViewStays) {
  Answers({Refusal(429, 429, "slow down")});
  OpenAuth();
  Tap("View_Register", "registerButton");
  EnterPhone("09121234567");
  ASSERT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->Message(), Tarkamon::ErrorCodeManager::GetMessage(429));
  EXPECT_TRUE(ViewOpen("View_PhoneNumber"));
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "Caught API Exception. Code: 429, Message: slow down"));
}

}  // namespace
}  // namespace auth_testing
