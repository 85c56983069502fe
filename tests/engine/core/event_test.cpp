#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using engine::Event;
using engine::ScopedConnection;
using engine::Sink;

namespace {

// An owner with one event and its publisher's side, as a component holds its events.
template <class... Args>
class Publisher {
 public:
  Event<Publisher, Args...> OnFired;
  void Fire(Args... args) { OnFired.Raise(args...); }
  void ClearListeners() { OnFired.Clear(); }

  // Evaluated here, inside the owner: the owner does reach both.
  static constexpr bool kOwnerRaises = requires(Event<Publisher, int> & e) { e.Raise(1); };
  static constexpr bool kOwnerClears = requires(Event<Publisher, int> & e) { e.Clear(); };
};

template <class E>
concept Raisable = requires(E& e) {
  e.Raise(1);
};
template <class E>
concept Clearable = requires(E& e) {
  e.Clear();
};
template <class E>
concept Connectable = requires(E& e) {
  {
    e.Connect([](int) {})
    } -> std::same_as<ScopedConnection>;
  e.Add([](int) {});
};

// The concepts can hold: a type whose Raise and Clear are public satisfies both.
struct OpenList {
  void Raise(int) {}
  void Clear() {}
};
static_assert(Raisable<OpenList> && Clearable<OpenList>);

// Anyone else only connects: neither the event nor the sink it is seen as lets an outsider raise or clear.
using Owned = Event<Publisher<int>, int>;
static_assert(!Raisable<Owned> && !Clearable<Owned>);
static_assert(!Raisable<Sink<int>> && !Clearable<Sink<int>>);
static_assert(Connectable<Owned> && Connectable<Sink<int>>);
static_assert(Publisher<int>::kOwnerRaises && Publisher<int>::kOwnerClears);
static_assert(!std::is_copy_constructible_v<ScopedConnection> &&
              std::is_nothrow_move_constructible_v<ScopedConnection>);
static_assert(!std::is_copy_constructible_v<Owned>);

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};

// A subscriber that holds its connection the way game components do.
struct Holder {
  explicit Holder(Sink<int>& sink, int* calls) : connection(sink.Connect([calls](int v) { *calls += v; })) {}
  ScopedConnection connection;
};

}  // namespace

TEST(Event, RaisesInSubscriptionOrderAndRemovesByIdentity) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Publisher<int> p;
  p.OnFired.Add(&a, &Listener::On);
  p.OnFired.Add(&b, &Listener::On);
  p.OnFired.Add(&a, &Listener::Other);
  p.Fire(1);
  p.OnFired.Remove(&a, &Listener::On);
  p.Fire(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "aother1", "b2", "aother2"}));
}

TEST(Event, TheOwnerRaisesAndClearsThroughItsOwnSide) {
  Publisher<int> p;
  Sink<int>& seen = p.OnFired;  // what a subscriber is handed
  int sum = 0;
  seen.Add([&](int v) { sum += v; });
  ScopedConnection scoped = seen.Connect([&](int v) { sum += 10 * v; });
  p.Fire(2);
  EXPECT_EQ(sum, 22);
  p.ClearListeners();  // two or more at once: clearing must not erase under its own loop
  EXPECT_TRUE(seen.Empty());
  EXPECT_FALSE(scoped.Connected()) << "a cleared subscription is not held any more";
  p.Fire(5);
  EXPECT_EQ(sum, 22);
  // Connecting again after a clear works, and the stale connection's release leaves the new one alone.
  ScopedConnection again = seen.Connect([&](int v) { sum += v; });
  scoped.Release();
  p.Fire(1);
  EXPECT_EQ(sum, 23);
}

TEST(Event, RemovalByHandleAndScopedConnection) {
  Publisher<int> p;
  int calls = 0;
  auto h = p.OnFired.Add([&](int) { ++calls; });
  {
    ScopedConnection scoped = p.OnFired.Connect([&](int) { calls += 10; });
    EXPECT_TRUE(scoped.Connected());
    p.Fire(0);
  }
  p.Fire(0);
  p.OnFired.Remove(h);
  p.Fire(0);
  EXPECT_EQ(calls, 12);
  EXPECT_TRUE(p.OnFired.Empty());
}

TEST(Event, ScopedConnectionEndsWithItsHolderAndMovesWithIt) {
  Publisher<int> p;
  int calls = 0;
  auto holder = std::make_unique<Holder>(p.OnFired, &calls);
  p.Fire(1);
  EXPECT_EQ(calls, 1);

  // Moved into a new holder: the moved-from one ends nothing when it dies.
  std::optional<ScopedConnection> moved(std::move(holder->connection));
  holder.reset();
  p.Fire(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(p.OnFired.Count(), 1u);

  // Assigning over a held connection ends the old subscription, keeps the new one.
  int other = 0;
  *moved = p.OnFired.Connect([&](int v) { other += v; });
  p.Fire(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other, 3);

  moved.reset();
  p.Fire(4);
  EXPECT_EQ(other, 3);
  EXPECT_TRUE(p.OnFired.Empty());
}

TEST(Event, ScopedConnectionThatOutlivesItsEventEndsSafely) {
  int calls = 0;
  auto p = std::make_unique<Publisher<int>>();
  ScopedConnection byLambda = p->OnFired.Connect([&](int) { ++calls; });
  std::vector<std::string> log;
  Listener l{&log, "l"};
  ScopedConnection byMethod = p->OnFired.Connect(&l, &Listener::On);
  p->Fire(1);
  p.reset();  // the owner and its event die first
  EXPECT_FALSE(byLambda.Connected());
  EXPECT_FALSE(byMethod.Connected());
  byLambda.Release();  // nothing left to end; must not touch the dead event
  ScopedConnection moved = std::move(byMethod);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log, std::vector<std::string>{"l1"});
  // A new event numbers its subscriptions afresh; a stale connection with the same number leaves them alone.
  Publisher<int> fresh;
  int freshCalls = 0;
  fresh.OnFired.Add([&](int) { ++freshCalls; });
  fresh.OnFired.Add([&](int) { ++freshCalls; });
  { ScopedConnection stale = std::move(moved); }
  fresh.Fire(0);
  EXPECT_EQ(freshCalls, 2);
}

TEST(Event, DisconnectsDuringARaise) {
  Publisher<> p;
  std::vector<std::string> log;
  ScopedConnection first, second, third;
  // The first handler ends the second's connection and its own: the second is skipped, the first survives.
  first = p.OnFired.Connect([&, word = std::string("first")] {
    second.Release();
    first.Release();
    log.push_back(word);  // its captures are still alive after it released itself
  });
  second = p.OnFired.Connect([&] { log.push_back("second"); });
  third = p.OnFired.Connect([&] {
    log.push_back("third");
    third = p.OnFired.Connect([&] { log.push_back("late"); });  // replaces itself; the new one waits
  });
  p.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  log.clear();
  p.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
  EXPECT_EQ(p.OnFired.Count(), 1u);
}

TEST(Event, AnOwnerDestroyedByAHandlerEndsTheRaise) {
  auto p = std::make_unique<Publisher<>>();
  std::vector<std::string> log;
  ScopedConnection after;
  p->OnFired.Add([&] {
    log.push_back("destroys");
    p.reset();
  });
  after = p->OnFired.Connect([&] { log.push_back("after"); });
  p->Fire();
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"destroys"}) << "an event that is gone calls no more handlers";
  EXPECT_FALSE(after.Connected());
}

TEST(Event, RemovedDuringRaiseIsNotCalledAddedDuringRaiseWaits) {
  Publisher<> p;
  std::vector<std::string> log;
  engine::EventHandle second = 0;
  p.OnFired.Add([&] {
    log.push_back("first");
    p.OnFired.Remove(second);
    p.OnFired.Add([&] { log.push_back("late"); });
  });
  second = p.OnFired.Add([&] { log.push_back("second"); });
  p.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  p.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(Event, HandlerThatRemovesItselfSurvivesTheRaise) {
  Publisher<int> p;
  int value = 0;
  engine::EventHandle self = 0;
  self = p.OnFired.Add([&](int v) {
    p.OnFired.Remove(self);
    value = v;  // captured state still valid after removing itself
  });
  p.Fire(5);
  p.Fire(6);
  EXPECT_EQ(value, 5);
}

TEST(Event, ThrowingHandlerPropagatesAndLeavesTheListUsable) {
  Publisher<> p;
  int after = 0;
  auto bad = p.OnFired.Add([] { throw std::runtime_error("x"); });
  p.OnFired.Add([&] { ++after; });
  EXPECT_THROW(p.Fire(), std::runtime_error);
  p.OnFired.Remove(bad);
  p.Fire();
  EXPECT_EQ(after, 1);
}
