#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Event;

namespace {
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

TEST(Event, RaisesInSubscriptionOrderAndRemovesByIdentity) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Add(&a, &Listener::Other);
  e.Raise(1);
  e.Remove(&a, &Listener::On);
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "aother1", "b2", "aother2"}));
}

TEST(Event, RemovalByHandleAndScopedConnection) {
  Event<int> e;
  int calls = 0;
  auto h = e.Add([&](int) { ++calls; });
  {
    engine::ScopedConnection scoped(e, e.Add([&](int) { calls += 10; }));
    e.Raise(0);
  }
  e.Raise(0);
  e.Remove(h);
  e.Raise(0);
  EXPECT_EQ(calls, 12);
  EXPECT_TRUE(e.Empty());
}

TEST(Event, RemovedDuringRaiseIsNotCalledAddedDuringRaiseWaits) {
  Event<> e;
  std::vector<std::string> log;
  engine::EventHandle second = 0;
  e.Add([&] {
    log.push_back("first");
    e.Remove(second);
    e.Add([&] { log.push_back("late"); });
  });
  second = e.Add([&] { log.push_back("second"); });
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(Event, HandlerThatRemovesItselfSurvivesTheRaise) {
  Event<int> e;
  int value = 0;
  engine::EventHandle self = 0;
  self = e.Add([&](int v) {
    e.Remove(self);
    value = v;  // captured state still valid after removing itself
  });
  e.Raise(5);
  e.Raise(6);
  EXPECT_EQ(value, 5);
}

TEST(Event, ThrowingHandlerPropagatesAndLeavesTheListUsable) {
  Event<> e;
  int after = 0;
  auto bad = e.Add([] { throw std::runtime_error("x"); });
  e.Add([&] { ++after; });
  EXPECT_THROW(e.Raise(), std::runtime_error);
  e.Remove(bad);
  e.Raise();
  EXPECT_EQ(after, 1);
}
