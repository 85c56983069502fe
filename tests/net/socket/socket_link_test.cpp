#include "net/socket/socket_link.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.hpp"
#include "support/engine_harness.hpp"
#include "support/ws_script_server.hpp"

namespace Tarkamon {
namespace {

using testing_support::WsScript;
using testing_support::WsScriptServer;

constexpr std::size_t kMaxFrame = 1024;

// A link on its own, its handlers recording what they were told, against a real loopback server.
class SocketLinkTest : public ::testing::Test {
 protected:
  // Delivers the link's queue frame by frame until pred holds (real time, bounded).
  bool Pump(const std::function<bool()>& pred) {
    return h.RunUntil(
        [&] {
          link.Dispatch();
          return pred();
        },
        3000, 0, 1);
  }

  testing_support::EngineHarness h{1.0 / 20};
  engine::log::CaptureSink logs;
  std::vector<std::string> told;
  SocketLink link{{[this] { told.push_back("open"); }, [this](const std::string&) { told.push_back("error"); },
                   [this](int code) { told.push_back("close " + std::to_string(code)); },
                   [this](const std::string& bytes) { told.push_back("message " + bytes); }}};
};

TEST_F(SocketLinkTest, AnOpeningEndsAfterTheOwnersHandlerRan) {
  WsScriptServer server;
  auto opening = link.Open(server.Url(), "tok-link-1", kMaxFrame);
  std::vector<std::string> toldAtEnd;
  auto awaiter = [&]() -> engine::Task<void> {
    engine::Task<bool> outcome = opening->Outcome();
    EXPECT_TRUE(co_await outcome);
    toldAtEnd = told;
  };
  auto task = awaiter();
  ASSERT_TRUE(Pump([&] { return task.Done(); }));
  EXPECT_EQ(toldAtEnd, std::vector<std::string>{"open"});
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(link.IsCurrent(*opening));
  EXPECT_EQ(server.LastRequestHeaders()["Token"], "tok-link-1");
}

// The client closed by Disconnect() during an attempt still ends that attempt (false), though the owner is no
// longer told anything about it, and the opening is no longer the current one once a newer client took over.
TEST_F(SocketLinkTest, ARetiredClientsCloseStillEndsItsOpeningButNotTheOwnersHandlers) {
  WsScriptServer slow(WsScript{.handshakeDelayMs = 300});
  auto first = link.Open(slow.Url(), "tok-link-2", kMaxFrame);
  engine::Task<bool> firstOutcome = first->Outcome();
  link.Close();
  link.Retire();
  EXPECT_FALSE(link.HasClient());
  EXPECT_TRUE(link.IsCurrent(*first));  // nothing newer yet

  WsScriptServer server;
  auto second = link.Open(server.Url(), "tok-link-2", kMaxFrame);
  EXPECT_FALSE(link.IsCurrent(*first));
  EXPECT_TRUE(link.IsCurrent(*second));
  ASSERT_TRUE(Pump([&] { return firstOutcome.Done() && link.IsOpen(); }));
  EXPECT_FALSE(firstOutcome.Result());
  EXPECT_EQ(told, std::vector<std::string>{"open"});  // the second client's open only
}

TEST_F(SocketLinkTest, AnOpeningThatStoppedListeningHearsNothingMore) {
  WsScriptServer server(WsScript{.handshakeDelayMs = 200});
  auto opening = link.Open(server.Url(), "tok-link-3", kMaxFrame);
  engine::Task<bool> outcome = opening->Outcome();
  opening->StopListening();
  ASSERT_TRUE(Pump([&] { return link.IsOpen(); }));
  EXPECT_FALSE(outcome.Done());
  EXPECT_EQ(told, std::vector<std::string>{"open"});
}

TEST_F(SocketLinkTest, TextIsSentOnlyWhileOpenAndFramesReachTheOwnerInOrder) {
  WsScriptServer server(WsScript{.answerPings = false});
  link.Send("before");  // no client: dropped
  auto sentEarly = link.SendAndWait("before too");
  EXPECT_TRUE(sentEarly.Done());
  auto opening = link.Open(server.Url(), "tok-link-4", kMaxFrame);
  ASSERT_TRUE(Pump([&] { return link.IsOpen(); }));
  link.Send("one");
  auto handed = link.SendAndWait("two");
  link.SendPing("tok-link-4");
  ASSERT_TRUE(Pump([&] { return handed.Done(); }));
  ASSERT_TRUE(server.WaitFor([&] { return server.Received().size() == 3; }));
  EXPECT_EQ(server.Received(),
            (std::vector<std::string>{"one", "two", R"({"type":"ping","data":"","client_id":"tok-link-4"})"}));
  // A keep-alive answer is passed on like any frame: what it means is the owner's decision.
  server.SendToAll("pong");
  server.SendToAll("hello");
  ASSERT_TRUE(Pump([&] { return told.size() == 3; }));
  EXPECT_EQ(told, (std::vector<std::string>{"open", "message pong", "message hello"}));
  EXPECT_EQ(logs.Count(engine::log::Level::Warning, "[Socket] Send failed"), 0);
}

TEST_F(SocketLinkTest, AFrameOverTheLimitFailsTheConnectionAndIsNeverPassedOn) {
  WsScriptServer server;
  auto opening = link.Open(server.Url(), "tok-link-5", kMaxFrame);
  ASSERT_TRUE(Pump([&] { return link.IsOpen(); }));
  server.SendToAll(std::string(kMaxFrame, 'x'));
  server.SendToAll(std::string(kMaxFrame + 1, 'y'));
  ASSERT_TRUE(Pump([&] { return !told.empty() && told.back().starts_with("close"); }));
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told[1], "message " + std::string(kMaxFrame, 'x'));
  for (const auto& t : told) EXPECT_EQ(t.find('y'), std::string::npos);
}

}  // namespace
}  // namespace Tarkamon
