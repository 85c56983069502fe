#include "engine/net/http/http_client.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/core/main_thread.hpp"
#include "support/engine_harness.hpp"
#include "support/http_script_server.hpp"

namespace {

using engine::http::Client;
using engine::http::ClientOptions;
using engine::http::InvalidRequest;
using engine::http::Method;
using engine::http::Request;
using engine::http::Response;
using testing_support::HttpScriptServer;
using testing_support::RecordedRequest;
using testing_support::ScriptedReply;

class HttpClientTest : public ::testing::Test {
 protected:
  testing_support::EngineHarness harness;
  HttpScriptServer server;

  // Sends and runs frames until the completion has run on the main loop.
  Response Exchange(Client& client, Request request) {
    std::optional<Response> result;
    client.Send(std::move(request), [&](Response r) {
      EXPECT_TRUE(engine::main_thread::IsMainThread());
      result = std::move(r);
    });
    EXPECT_TRUE(harness.RunUntil([&] { return result.has_value(); }, 4000, -1, 5)) << "no completion";
    return result.value_or(Response{});
  }

  Request Get(const std::string& path) {
    Request r;
    r.Url = server.BaseUrl() + path;
    r.TimeoutSeconds = 10;
    return r;
  }
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndSendsHeadersInOrder) {
  server.Enqueue({200, R"({"data":{"ruby":3}})"});
  Request r = Get("/wallet?x=1");
  r.Headers = {{"token", "abc"}, {"X-Second", "two"}, {"X-Empty", ""}};
  Response resp = Exchange(Client::Default(), r);

  EXPECT_EQ(resp.StatusCode, 200);
  EXPECT_EQ(resp.Body, R"({"data":{"ruby":3}})");
  EXPECT_TRUE(resp.Error.empty());
  EXPECT_TRUE(resp.Succeeded());
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "GET");
  EXPECT_EQ(seen[0].Target, "/wallet?x=1");
  EXPECT_EQ(seen[0].Header("token"), "abc");
  EXPECT_EQ(seen[0].Header("X-Empty"), "");
  EXPECT_FALSE(seen[0].HasHeader("Cookie"));
  auto pos = [&](const std::string& name) {
    for (size_t i = 0; i < seen[0].Headers.size(); ++i)
      if (seen[0].Headers[i].first == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(pos("token"), pos("X-Second"));
}

TEST_F(HttpClientTest, PostSendsTheBodyAsGivenWithoutExpectContinue) {
  server.Enqueue({201, "ok"});
  std::string body(5000, 'x');  // above curl's threshold for "Expect: 100-continue"
  Request r = Get("/report");
  r.Verb = Method::Post;
  r.Body = body;
  r.Headers = {{"Content-Type", "application/json"}};
  Response resp = Exchange(Client::Default(), r);

  EXPECT_EQ(resp.StatusCode, 201);
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "POST");
  EXPECT_EQ(seen[0].Body, body);
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
  EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(HttpClientTest, PostOfAnEmptyBodySendsContentLengthZero) {
  server.Enqueue({200, ""});
  Request r = Get("/x");
  r.Verb = Method::Post;
  Response resp = Exchange(Client::Default(), r);
  EXPECT_EQ(resp.StatusCode, 200);
  EXPECT_EQ(resp.Body, "");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "0");
}

TEST_F(HttpClientTest, StatusesOf400AndAboveCarryTheStatusLineAsErrorText) {
  struct Case {
    int status;
    const char* error;
  };
  for (Case c : {Case{400, "HTTP/1.1 400 Bad Request"}, Case{401, "HTTP/1.1 401 Unauthorized"},
                 Case{404, "HTTP/1.1 404 Not Found"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
                 Case{503, "HTTP/1.1 503 Service Unavailable"}}) {
    SCOPED_TRACE(c.status);
    server.Enqueue({c.status, R"({"error":{"code":7}})"});
    Response resp = Exchange(Client::Default(), Get("/e"));
    EXPECT_EQ(resp.StatusCode, c.status);
    EXPECT_EQ(resp.Error, c.error);
    EXPECT_EQ(resp.Body, R"({"error":{"code":7}})");
    EXPECT_FALSE(resp.TransportFailed);
    EXPECT_FALSE(resp.Succeeded());
  }
}

TEST_F(HttpClientTest, RedirectsAreReturnedNotFollowed) {
  server.Enqueue({302, "", {{"Location", "http://127.0.0.1:1/elsewhere"}}});
  Response resp = Exchange(Client::Default(), Get("/moved"));
  EXPECT_EQ(resp.StatusCode, 302);
  EXPECT_TRUE(resp.Succeeded());
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpClientTest, TransferWithoutResponseGivesStatusZeroAndErrorText) {
  struct Case {
    const char* name;
    std::function<Request()> make;
  };
  HttpScriptServer closed;
  std::string refusedUrl = closed.BaseUrl();
  server.SetHandler([](const RecordedRequest& r) {
    ScriptedReply reply;
    if (r.Target == "/drop") reply.Drop = true;
    if (r.Target == "/slow") reply.DelaySeconds = 5;
    return reply;
  });
  std::vector<Case> cases = {
      {"dropped connection", [&] { return Get("/drop"); }},
      {"time-out",
       [&] {
         Request r = Get("/slow");
         r.TimeoutSeconds = 0.2;
         return r;
       }},
      {"refused connection",
       [&] {
         Request r = Get("/");
         r.Url = "http://127.0.0.1:9/";  // discard port: nothing listens there on a test machine
         return r;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Response resp = Exchange(Client::Default(), c.make());
    EXPECT_EQ(resp.StatusCode, 0);
    EXPECT_TRUE(resp.TransportFailed);
    EXPECT_FALSE(resp.Succeeded());
    EXPECT_TRUE(resp.Body.empty());
    EXPECT_FALSE(resp.Error.empty());
  }
}

TEST_F(HttpClientTest, TimeoutErrorTextNamesTheTimeout) {
  server.Enqueue({200, "late", {}, 5});
  Request r = Get("/slow");
  r.TimeoutSeconds = 0.2;
  Response resp = Exchange(Client::Default(), r);
  EXPECT_EQ(resp.StatusCode, 0);
  EXPECT_NE(resp.Error.find("timed out"), std::string::npos) << resp.Error;
}

TEST_F(HttpClientTest, SeveralRequestsAreInFlightAtOnce) {
  // The server answers none until all three have arrived: a client that sent them one after another would
  // never get the third out and every reply would say "alone".
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  server.SetHandler([&](const RecordedRequest&) {
    std::unique_lock lock(m);
    ++arrived;
    cv.notify_all();
    bool all = cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived >= 3; });
    return ScriptedReply{200, all ? "together" : "alone"};
  });
  std::vector<Response> results;
  for (int i = 0; i < 3; ++i) Client::Default().Send(Get("/p"), [&](Response r) { results.push_back(std::move(r)); });
  ASSERT_TRUE(harness.RunUntil([&] { return results.size() == 3; }, 4000, -1, 5));
  for (const auto& r : results) EXPECT_EQ(r.Body, "together");
}

TEST_F(HttpClientTest, CompletionRunsOnlyWhenTheMainLoopRuns) {
  server.Enqueue({200, "x"});
  bool done = false;
  Client::Default().Send(Get("/x"), [&](Response) { done = true; });
  // Wait for the server to answer without running a frame: the completion must stay queued.
  for (int i = 0; i < 2000 && server.RequestCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  EXPECT_TRUE(harness.RunUntil([&] { return done; }, 4000, -1, 5));
}

TEST_F(HttpClientTest, BodyOverTheLimitEndsAsTransportFailure) {
  Client small(ClientOptions{"", "", 1000});
  server.Enqueue({200, std::string(5000, 'a')});
  Response resp = Exchange(small, Get("/big"));
  EXPECT_EQ(resp.StatusCode, 0);
  EXPECT_TRUE(resp.TransportFailed);
  EXPECT_EQ(resp.Error, "Response body exceeds 1000 bytes");
}

TEST_F(HttpClientTest, TenMegabyteBodyArrivesWhole) {
  std::string big(10u << 20, 'z');
  server.Enqueue({200, big});
  Response resp = Exchange(Client::Default(), Get("/big"));
  EXPECT_EQ(resp.StatusCode, 200);
  EXPECT_EQ(resp.Body.size(), big.size());
}

TEST_F(HttpClientTest, EnvironmentProxyIsIgnored) {
  // A proxy that does not exist: a client that honoured the variables could not reach the server.
  ::setenv("http_proxy", "http://127.0.0.1:9", 1);
  ::setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
  ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
  Client fresh;
  server.Enqueue({200, "direct"});
  Response resp = Exchange(fresh, Get("/p"));
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  ::unsetenv("ALL_PROXY");
  EXPECT_EQ(resp.StatusCode, 200);
  EXPECT_EQ(resp.Body, "direct");
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentThrowAtOnce) {
  struct Case {
    const char* name;
    Request request;
  };
  auto withHeader = [&](std::string name, std::string value) {
    Request r = Get("/");
    r.Headers = {{std::move(name), std::move(value)}};
    return r;
  };
  std::vector<Case> cases = {
      {"empty URL", Request{Method::Get, "", {}, "", 1}},
      {"no scheme", Request{Method::Get, "127.0.0.1/x", {}, "", 1}},
      {"foreign scheme", Request{Method::Get, "file:///etc/passwd", {}, "", 1}},
      {"ftp", Request{Method::Get, "ftp://127.0.0.1/x", {}, "", 1}},
      {"space in host", Request{Method::Get, "http://bad host/", {}, "", 1}},
      {"line break in value", withHeader("token", "abc\r\nX-Injected: 1")},
      {"line feed in value", withHeader("token", "abc\nX: 1")},
      {"colon in name", withHeader("to:ken", "v")},
      {"empty name", withHeader("", "v")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool called = false;
    EXPECT_THROW(Client::Default().Send(c.request, [&](Response) { called = true; }), InvalidRequest);
    harness.RunFrames(3);
    EXPECT_FALSE(called);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsRunningRequests) {
  server.Enqueue({200, "late", {}, 5});
  bool called = false;
  {
    Client shortLived;
    shortLived.Send(Get("/slow"), [&](Response) { called = true; });
    for (int i = 0; i < 2000 && server.RequestCount() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  harness.RunFrames(5);
  EXPECT_FALSE(called);
}

}  // namespace
