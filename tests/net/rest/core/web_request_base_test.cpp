#include "net/rest/core/web_request_base.hpp"

#include <gtest/gtest.h>

#include <map>

#include "engine/net/http/http_types.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "net/rest/core/rest_fixture.hpp"
#include "protocol/records/player_records.hpp"

namespace {

using engine::http::Response;
using engine::log::Level;
using rest_testing::As;
using rest_testing::What;
using Tarkamon::ApiError;
using Tarkamon::ApiException;
using Tarkamon::RequestHeaders;
using Tarkamon::TarkamonClient;
using Tarkamon::Wallet;
using Tarkamon::WebRequestBase;
using testing_support::RecordedRequest;
using testing_support::ScriptedReply;

Response Ok(std::string body) {
  Response r;
  r.StatusCode = 200;
  r.Body = std::move(body);
  return r;
}

// --- Unwrapping a success ------------------------------------------------------------------------------------

TEST(HandleSuccessResponse, TakesDataOrItsMemberOrTheWholeObject) {
  Wallet w = WebRequestBase::HandleSuccessResponse<Wallet>(Ok(R"({"data":{"user_id":"u","ruby":3,"gold":40}})"), "");
  EXPECT_EQ(w.UserID, "u");
  EXPECT_EQ(w.Ruby, 3);
  EXPECT_EQ(w.Gold, 40);

  EXPECT_EQ(WebRequestBase::HandleSuccessResponse<std::string>(Ok(R"({"data":{"token":"tk-1"}})"), "token"), "tk-1");

  Wallet whole = WebRequestBase::HandleSuccessResponse<Wallet>(Ok(R"({"ruby":7,"gold":1})"), "");
  EXPECT_EQ(whole.Ruby, 7);
  Wallet wholeWithKey = WebRequestBase::HandleSuccessResponse<Wallet>(Ok(R"({"ruby":8})"), "wallet");
  EXPECT_EQ(wholeWithKey.Ruby, 8);

  // A present member holding null converts to the empty value.
  EXPECT_EQ(WebRequestBase::HandleSuccessResponse<std::string>(Ok(R"({"data":{"token":null}})"), "token"), "");
}

TEST(HandleSuccessResponse, FailuresBecomeOnePlainExceptionWithTheirReason) {
  struct Case {
    const char* body;
    const char* key;
    std::string message;
  };
  const std::string prefix = "Failed to parse success response: ";
  const std::vector<Case> cases = {
      {R"({"data":{}})", "profile", prefix + "Failed to find key 'profile' or root data in API response."},
      {R"({"data":null})", "profile", prefix + "Failed to find key 'profile' or root data in API response."},
      {R"({"data":[1,2]})", "ok", prefix + "Failed to find key 'ok' or root data in API response."},
      {R"([1,2])", "", prefix + "expected a JSON object, got array"},
      {R"("text")", "", prefix + "expected a JSON object, got string"},
      {R"({"data":{"gold":"many"}})", "", ""},  // wrong kind: message names the member
      {R"({"data":)", "", ""},                  // truncated
      {"", "", ""},
      {"not json at all", "", ""},
      {"{\"data\":{\"user_id\":\"\xC3\x28\"}}", "", ""},  // invalid UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      WebRequestBase::HandleSuccessResponse<Wallet>(Ok(c.body), c.key);
      ADD_FAILURE() << "no exception";
    } catch (const ApiException&) {
      ADD_FAILURE() << "a success that cannot be read is no ApiException";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      if (c.message.empty())
        EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
      else
        EXPECT_EQ(what, c.message);
    }
  }
}

TEST(HandleSuccessResponse, WrongKindNamesTheMember) {
  try {
    WebRequestBase::HandleSuccessResponse<Wallet>(Ok(R"({"data":{"gold":"many"}})"), "");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("gold"), std::string::npos) << e.what();
  }
}

TEST(HandleSuccessResponse, LogsTheBodyWithEveryTokenValueLeftOut) {
  engine::log::CaptureSink log;
  const std::string body = R"({"token":"top-secret-1","data":{"token":"top-secret-2","user":{"token":"top-secret-3"},)"
                           R"("list":[{"token":"top-secret-4"}],"name":"keep-me"}})";
  EXPECT_EQ(WebRequestBase::HandleSuccessResponse<std::string>(Ok(body), "token"), "top-secret-2");
  auto lines = log.Messages(Level::Info);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"([API Response] {"token":"***","data":{"token":"***","user":{"token":"***"},)"
                      R"("list":[{"token":"***"}],"name":"keep-me"}})");
  EXPECT_FALSE(log.Contains("top-secret"));
}

TEST(HandleSuccessResponse, LogsABodyWithoutTokenAsReceived) {
  engine::log::CaptureSink log;
  WebRequestBase::HandleSuccessResponse<Wallet>(Ok("{ \"data\" : { \"gold\" : 5 } }"), "");
  EXPECT_EQ(log.Messages(Level::Info), std::vector<std::string>{"[API Response] { \"data\" : { \"gold\" : 5 } }"});
}

// --- Building the failure ------------------------------------------------------------------------------------

TEST(HandleErrorResponse, TakesTheStructuredErrorOnlyFromAReadableEnvelope) {
  struct Case {
    long status;
    std::string body;
    std::string transportError;
    std::optional<ApiError> error;
    std::string fallback;
  };
  const std::vector<Case> cases = {
      {503, "", "HTTP/1.1 503 Service Unavailable", std::nullopt, "Error [503]: HTTP/1.1 503 Service Unavailable"},
      {0, "", "Timeout was reached", std::nullopt, "Error [0]: Timeout was reached"},
      {400, R"({"error":{"code":2001,"message":"bad input"}})", "HTTP/1.1 400 Bad Request", ApiError{2001, "bad input"},
       "Error [400]: HTTP/1.1 400 Bad Request"},
      {503, R"({"data":null,"error":{"code":500}})", "x", ApiError{500, ""}, "Error [503]: x"},
      {400, R"({"error":null})", "x", std::nullopt, "Error [400]: x"},
      {400, R"({"data":{}})", "x", std::nullopt, "Error [400]: x"},
      {500, "<html>Internal error</html>", "x", std::nullopt, "Error [500]: x"},
      {400, "[]", "x", std::nullopt, "Error [400]: x"},
      {400, R"({"error":"text"})", "x", std::nullopt, "Error [400]: x"},
      {400, R"({"error":{"code":"x"}})", "x", std::nullopt, "Error [400]: x"},
      {400, R"({"error":{"code":1e12}})", "x", std::nullopt, "Error [400]: x"},
      {400, "{\"error\":{\"code\":1,\"message\":\"\xFF\"}}", "x", std::nullopt, "Error [400]: x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Response r;
    r.StatusCode = c.status;
    r.Body = c.body;
    r.Error = c.transportError;
    r.TransportFailed = c.status == 0;
    ApiException e = WebRequestBase::HandleErrorResponse(r);
    EXPECT_EQ(e.Error, c.error);
    EXPECT_EQ(e.FallbackMessage, c.fallback);
    EXPECT_EQ(std::string(e.what()), c.fallback);
    EXPECT_EQ(e.HttpStatusCode, c.status);
  }
}

TEST(IsRetriable, OnlyOutside4xxAndWithoutStructuredError) {
  struct Case {
    std::int64_t status;
    bool hasError;
    bool retriable;
  };
  for (Case c : {Case{0, false, true}, Case{500, false, true}, Case{503, false, true}, Case{399, false, true},
                 Case{400, false, false}, Case{404, false, false}, Case{499, false, false}, Case{503, true, false},
                 Case{0, true, false}}) {
    ApiException e(c.hasError ? std::optional<ApiError>(ApiError{1, ""}) : std::nullopt, "x", c.status);
    EXPECT_EQ(WebRequestBase::IsRetriable(e), c.retriable) << c.status << " " << c.hasError;
  }
}

// --- Requests over a real socket -----------------------------------------------------------------------------

class WebRequestBaseTest : public rest_testing::RestFixture {
 protected:
  RequestHeaders Token() { return RequestHeaders{{"token", "header-token-value"}}; }
};

TEST_F(WebRequestBaseTest, GetConcatenatesBaseUrlAndPathAndSendsTheHeaders) {
  server.Enqueue({200, R"({"data":{"user_id":"u9","ruby":3,"gold":40}})"});
  Wallet w = Await(WebRequestBase::GetAsync<Wallet>("/wallet", "", Token()));
  EXPECT_EQ(w.Gold, 40);
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "GET");
  EXPECT_EQ(seen[0].Target, "/wallet");
  EXPECT_EQ(seen[0].Header("token"), "header-token-value");
  EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
}

TEST_F(WebRequestBaseTest, NoHeadersSendsNoToken) {
  server.Enqueue({200, R"({"data":"v0.2-beta"})"});
  EXPECT_EQ(Await(WebRequestBase::GetAsync<std::string>("/version", "", std::nullopt)), "v0.2-beta");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_FALSE(server.Requests()[0].HasHeader("token"));
}

TEST_F(WebRequestBaseTest, PostOfNullSendsTheTextNullAsJsonContentTypeFirst) {
  server.Enqueue({200, R"({"data":true})"});
  EXPECT_TRUE(Await(WebRequestBase::PostAsync<bool>("/inventory/reset", "", nullptr, Token())));
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "POST");
  EXPECT_EQ(seen[0].Body, "null");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  int typeAt = -1, tokenAt = -1;
  for (int i = 0; i < static_cast<int>(seen[0].Headers.size()); ++i) {
    if (seen[0].Headers[i].first == "Content-Type") typeAt = i;
    if (seen[0].Headers[i].first == "token") tokenAt = i;
  }
  EXPECT_LT(typeAt, tokenAt);
}

TEST_F(WebRequestBaseTest, PostSerialisesARecordAndAStringMap) {
  server.Enqueue({200, R"({"data":{"ok":true}})"});
  server.Enqueue({200, R"({"data":{"token":"guest-token-xyz"}})"});
  Tarkamon::SelectInventoryItem body{"f2", "flag", std::nullopt};
  EXPECT_TRUE(Await(WebRequestBase::PostAsync<bool>("/inventory/select", "ok", body, Token())));
  std::map<std::string, std::string> guest{{"device_id", "dev-1"}};
  EXPECT_EQ(Await(WebRequestBase::PostAsync<std::string>("/auth/guest", "token", guest, std::nullopt)),
            "guest-token-xyz");
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Body, R"({"selected_product_id":"f2","category":"flag","deselected_product_id":null})");
  EXPECT_EQ(seen[1].Body, R"({"device_id":"dev-1"})");
}

TEST_F(WebRequestBaseTest, A503WithoutErrorIsRetriedOnceAfterOneSecondThenReachesTheCaller) {
  server.Enqueue({503, ""});
  server.Enqueue({503, ""});
  auto task = WebRequestBase::GetAsync<Wallet>("/wallet", "", Token());
  ASSERT_TRUE(harness.RunUntil([&] { return server.RequestCount() == 1; }, 3000, -1, 2));
  // The pause runs on the engine's clock: 0.9 s of it after the first answer arrived cannot have ended it.
  harness.RunSeconds(0.9);
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_FALSE(log.Contains(Level::Warning, "retrying"));

  ASSERT_TRUE(RunToEnd(task));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(log.Messages(Level::Warning), std::vector<std::string>{"Request /wallet failed, retrying for 1 time"});
  auto e = As<ApiException>(task.Exception());
  ASSERT_TRUE(e) << What(task.Exception());
  EXPECT_EQ(e->HttpStatusCode, 503);
  EXPECT_FALSE(e->Error);
  EXPECT_EQ(e->FallbackMessage, "Error [503]: HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(Tarkamon::ErrorCodeManager::CodeOf(task.Exception()), -2);
}

TEST_F(WebRequestBaseTest, RetryRuleDecidesTheNumberOfAttempts) {
  struct Case {
    const char* name;
    std::vector<ScriptedReply> replies;
    std::size_t attempts;
    bool succeeds;
    std::int64_t status;  // of the failure
    std::optional<std::int32_t> code;
  };
  const std::string err500 = R"({"error":{"code":500,"message":"down"}})";
  const std::vector<Case> cases = {
      {"503 with a structured error", {{503, err500}}, 1, false, 503, 500},
      {"401 without body", {{401, ""}}, 1, false, 401, std::nullopt},
      {"401 with an error body", {{401, R"({"error":{"code":401,"message":"no"}})"}}, 1, false, 401, 401},
      {"404 without body", {{404, ""}}, 1, false, 404, std::nullopt},
      {"400 with code 2001", {{400, R"({"error":{"code":2001,"message":"bad"}})"}}, 1, false, 400, 2001},
      {"429 not retried", {{429, "slow down"}}, 1, false, 429, std::nullopt},
      {"503 then 200", {{503, ""}, {200, R"({"data":{"gold":9}})"}}, 2, true, 0, std::nullopt},
      {"dropped then 200", {{200, "", {}, 0, true}, {200, R"({"data":{"gold":9}})"}}, 2, true, 0, std::nullopt},
      {"dropped twice", {{200, "", {}, 0, true}, {200, "", {}, 0, true}}, 2, false, 0, std::nullopt},
      {"non-JSON 500 twice", {{500, "<html>oops</html>"}, {500, "<html>oops</html>"}}, 2, false, 500, std::nullopt},
      {"500 then 401", {{500, ""}, {401, ""}}, 2, false, 401, std::nullopt},
      {"302 is no failure", {{302, R"({"data":{"gold":9}})"}}, 1, true, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::HttpScriptServer s;
    for (const auto& r : c.replies) s.Enqueue(r);
    TarkamonClient::SetBaseUrl(s.BaseUrl());
    log.Clear();
    auto task = WebRequestBase::GetAsync<Wallet>("/wallet", "", Token());
    ASSERT_TRUE(RunToEnd(task));
    EXPECT_EQ(s.RequestCount(), c.attempts);
    EXPECT_EQ(log.Count(Level::Warning, "Request /wallet failed, retrying for 1 time"), c.attempts == 2 ? 1 : 0);
    if (c.succeeds) {
      EXPECT_FALSE(task.Failed()) << What(task.Exception());
      if (!task.Failed()) {
        EXPECT_EQ(task.Result().Gold, 9);
      }
      continue;
    }
    auto e = As<ApiException>(task.Exception());
    ASSERT_TRUE(e) << What(task.Exception());
    EXPECT_EQ(e->HttpStatusCode, c.status);
    EXPECT_EQ(e->Error ? std::optional<std::int32_t>(e->Error->Code) : std::nullopt, c.code);
  }
}

TEST_F(WebRequestBaseTest, APostIsRepeatedOnlyWithAPurchaseKeyOrOnASignInPath) {
  struct Case {
    const char* uri;
    bool withKey;
    std::size_t attempts;
  };
  const std::vector<Case> cases = {
      {"/inventory/select", false, 1}, {"/report", false, 1},        {"/shop/validate", false, 1},
      {"/shop/validate", true, 2},     {"/auth/initiate", false, 2}, {"/auth/validate", false, 2},
      {"/auth/guest", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.uri) + (c.withKey ? " with a key" : ""));
    testing_support::HttpScriptServer s;
    s.Enqueue({503, ""});
    s.Enqueue({503, ""});
    TarkamonClient::SetBaseUrl(s.BaseUrl());
    RequestHeaders headers = Token();
    if (c.withKey) headers[WebRequestBase::kPurchaseKeyHeader] = "k-1";
    auto task = WebRequestBase::PostAsync<bool>(c.uri, "", nullptr, headers);
    ASSERT_TRUE(RunToEnd(task));
    EXPECT_TRUE(task.Failed());
    EXPECT_EQ(s.RequestCount(), c.attempts);
  }
}

TEST_F(WebRequestBaseTest, ParseFailureOfASuccessIsNotRetried) {
  server.Enqueue({200, R"({"data":{}})"});
  auto error = AwaitFailure(WebRequestBase::GetAsync<Tarkamon::Profile>("/profile", "profile", Token()));
  EXPECT_FALSE(As<ApiException>(error));
  EXPECT_EQ(What(error),
            "Failed to parse success response: Failed to find key 'profile' or root data in API response.");
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(Tarkamon::ErrorCodeManager::CodeOf(error), -1);
}

TEST_F(WebRequestBaseTest, BadBodiesEndInTheirSpecifiedFailure) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    bool apiException;  // else the plain parse failure
  };
  std::string tenMegabytes(10u << 20, 'x');
  const std::vector<Case> cases = {
      {"malformed success", {200, "{\"data\": {\"gold\": 1"}, false},
      {"invalid UTF-8 success", {200, "{\"data\":{\"user_id\":\"\xED\xA0\x80\"}}"}, false},
      {"10 MB of junk", {200, tenMegabytes}, false},
      {"non-JSON 404", {404, "<html>Not here</html>"}, true},
      {"invalid UTF-8 error", {400, "{\"error\":{\"code\":2001,\"message\":\"\xC0\xAF\"}}"}, true},
      {"10 MB error body", {404, tenMegabytes}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Enqueue(c.reply);
    std::size_t before = server.RequestCount();
    auto error = AwaitFailure(WebRequestBase::GetAsync<Wallet>("/wallet", "", Token()));
    EXPECT_EQ(server.RequestCount(), before + 1);
    if (c.apiException) {
      auto e = As<ApiException>(error);
      ASSERT_TRUE(e) << What(error);
      EXPECT_FALSE(e->Error);
      EXPECT_EQ(Tarkamon::ErrorCodeManager::CodeOf(error), -2);
    } else {
      EXPECT_FALSE(As<ApiException>(error));
      EXPECT_EQ(What(error).rfind("Failed to parse success response: ", 0), 0u) << What(error);
    }
  }
}

TEST_F(WebRequestBaseTest, TenMegabyteValidBodyIsUnwrapped) {
  std::string padding(10u << 20, 'p');
  server.Enqueue({200, R"({"data":{"gold":12,"padding":")" + padding + R"("}})"});
  Wallet w = Await(WebRequestBase::GetAsync<Wallet>("/wallet", "", Token()));
  EXPECT_EQ(w.Gold, 12);
}

TEST_F(WebRequestBaseTest, TokenOfASuccessBodyNeverReachesTheLog) {
  server.Enqueue({200, R"({"data":{"token":"fresh-session-token-42"}})"});
  EXPECT_EQ(Await(WebRequestBase::PostAsync<std::string>(
                "/auth/guest", "token", std::map<std::string, std::string>{{"device_id", "d"}}, std::nullopt)),
            "fresh-session-token-42");
  EXPECT_TRUE(log.Contains(Level::Info, "[API Response] "));
  EXPECT_FALSE(log.Contains("fresh-session-token-42"));
}

TEST_F(WebRequestBaseTest, InvalidUrlFailsAtOnceWithoutRetry) {
  TarkamonClient::SetBaseUrl("not a url");
  auto error = AwaitFailure(WebRequestBase::GetAsync<Wallet>("/wallet", "", Token()));
  EXPECT_TRUE(As<engine::http::InvalidRequest>(error)) << What(error);
  EXPECT_FALSE(log.Contains(Level::Warning, "retrying"));
}

TEST_F(WebRequestBaseTest, SeveralCallsRunAtOnce) {
  server.SetHandler([](const RecordedRequest& r) {
    return ScriptedReply{200, R"({"data":{"gold":)" + r.Target.substr(3) + "}}"};
  });
  auto a = WebRequestBase::GetAsync<Wallet>("/w/1", "", Token());
  auto b = WebRequestBase::GetAsync<Wallet>("/w/2", "", Token());
  auto c = WebRequestBase::GetAsync<Wallet>("/w/3", "", Token());
  ASSERT_TRUE(harness.RunUntil([&] { return a.Done() && b.Done() && c.Done(); }, 3000, -1, 2));
  EXPECT_EQ(a.Result().Gold, 1);
  EXPECT_EQ(b.Result().Gold, 2);
  EXPECT_EQ(c.Result().Gold, 3);
}

}  // namespace
