#include "engine/core/session_parts.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> destroyed;

struct First {
  int value = 0;
  ~First() { destroyed.push_back("First"); }
};
struct Second {
  std::string text = "initial";
  ~Second() { destroyed.push_back("Second"); }
};
// Reaches its session while it is destroyed, as a hook's capture might.
struct Reaching {
  ~Reaching() {
    destroyed.push_back("Reaching");
    engine::SessionParts::Current().Get<First>().value = 99;
  }
};

TEST(SessionPartsTest, PartsAreMadeOnFirstUseAndDestroyedLastMadeFirstWithTheirSession) {
  destroyed.clear();
  {
    engine::SessionScope scope;
    EXPECT_EQ(scope.Parts().Find<First>(), nullptr);
    engine::SessionParts::Current().Get<Second>().text = "written";
    engine::SessionParts::Current().Get<First>().value = 7;
    EXPECT_EQ(&engine::SessionParts::Current().Get<Second>(), scope.Parts().Find<Second>()) << "one part per type";
    EXPECT_EQ(scope.Parts().Count(), 2u);
    EXPECT_TRUE(destroyed.empty());
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"First", "Second"}));
}

TEST(SessionPartsTest, ScopesNestAndEachEndRestoresTheOneBefore) {
  engine::SessionScope outer;
  engine::SessionParts::Current().Get<First>().value = 1;
  {
    engine::SessionScope inner;
    EXPECT_EQ(&engine::SessionParts::Current(), &inner.Parts());
    EXPECT_EQ(engine::SessionParts::Current().Get<First>().value, 0);
    engine::SessionParts::Current().Get<First>().value = 2;
  }
  EXPECT_EQ(&engine::SessionParts::Current(), &outer.Parts());
  EXPECT_EQ(engine::SessionParts::Current().Get<First>().value, 1);
}

TEST(SessionPartsTest, APartThatReachesTheSessionWhileDestroyedFindsTheOuterOne) {
  destroyed.clear();
  engine::SessionScope outer;
  {
    engine::SessionScope inner;
    engine::SessionParts::Current().Get<Reaching>();
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Reaching"}));
  EXPECT_EQ(outer.Parts().Get<First>().value, 99);
}

TEST(SessionPartsTest, AScopeEndedOutOfOrderLeavesTheLaterOneCurrent) {
  auto earlier = std::make_unique<engine::SessionScope>();
  engine::SessionScope later;
  engine::SessionParts::Current().Get<Second>().text = "later";
  earlier.reset();
  EXPECT_EQ(&engine::SessionParts::Current(), &later.Parts());
  EXPECT_EQ(engine::SessionParts::Current().Get<Second>().text, "later");
}

TEST(SessionPartsTest, OutsideAnyScopeOneProcessWideSetServes) {
  engine::SessionParts& outside = engine::SessionParts::Current();
  {
    engine::SessionScope scope;
    EXPECT_NE(&engine::SessionParts::Current(), &outside);
  }
  EXPECT_EQ(&engine::SessionParts::Current(), &outside);
}

}  // namespace
