#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/async/task.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/time/clock.hpp"
#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/rest/core/web_request_base.hpp"
#include "protocol/records/player_records.hpp"
#include "support/http_script_server.hpp"

namespace {

using Tarkamon::ApiException;
using Tarkamon::TarkamonClient;
using Tarkamon::WebRequestBase;

TEST(WebRequestBaseRealTime, RequestThatTimesOutTwiceTakesAboutSevenSecondsAndEndsWithStatusZero) {
  engine::SetClock(nullptr);  // the real clock: the pause between the attempts is real here too
  engine::Engine loop;
  engine::log::CaptureSink log;
  testing_support::HttpScriptServer server;
  server.SetHandler([](const testing_support::RecordedRequest&) {
    return testing_support::ScriptedReply{200, R"({"data":{}})", {}, 30};
  });
  TarkamonClient::SetBaseUrl(server.BaseUrl());

  auto start = std::chrono::steady_clock::now();
  auto task = WebRequestBase::GetAsync<Tarkamon::Wallet>("/wallet", "", Tarkamon::RequestHeaders{{"token", "t"}});
  while (!task.Done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    loop.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  ASSERT_TRUE(task.Done());
  // 3 s + 1 s + 3 s at the least; the upper bound only catches a time-out that is not applied at all.
  EXPECT_GE(seconds, 6.9);
  EXPECT_LT(seconds, 12.0);
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(log.Count(engine::log::Level::Warning, "Request /wallet failed, retrying for 1 time"), 1);
  try {
    task.Result();
    FAIL() << "no failure";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.HttpStatusCode, 0);
    EXPECT_FALSE(e.Error);
    EXPECT_EQ(e.FallbackMessage.rfind("Error [0]: ", 0), 0u) << e.FallbackMessage;
  }
  TarkamonClient::Reset();
}

}  // namespace
