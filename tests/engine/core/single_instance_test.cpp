#include "engine/core/single_instance.hpp"

#include <gtest/gtest.h>

#include "support/engine_harness.hpp"

using engine::Node;

namespace {

struct Manager : engine::Singleton<Manager> {
  int state = 0;
  static inline int awakes = 0;
  void OnAwake() override { ++awakes; }
};

struct Keeper : engine::PersistentSingleton<Keeper> {
  int state = 0;
  static inline int awakes = 0;
  void OnAwake() override { ++awakes; }
};

struct Plain : engine::StaticInstance<Plain> {};

class SingleInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager::awakes = Keeper::awakes = 0;
    h.Engine().RegisterScene("S", [](engine::Scene& s) {
      s.CreateRoot("manager")->AddComponent<Manager>();
      s.CreateRoot("keeper")->AddComponent<Keeper>();
    });
  }
  testing_support::EngineHarness h;
};

}  // namespace

TEST_F(SingleInstances, InstanceCountsOnlyWhileTheComponentExists) {
  Node* n = engine::CreateNode("plain");
  auto* p = n->AddComponent<Plain>();
  EXPECT_EQ(Plain::Instance(), p);
  engine::Destroy(n);
  EXPECT_EQ(Plain::Instance(), p) << "destruction is deferred";
  h.Step();
  EXPECT_EQ(Plain::Instance(), nullptr);
  EXPECT_FALSE(Plain::HasInstance());
}

TEST_F(SingleInstances, StaticInstanceTakesTheNewestAndQuitClearsIt) {
  auto* first = engine::CreateNode("a")->AddComponent<Plain>();
  auto* second = engine::CreateNode("b")->AddComponent<Plain>();
  EXPECT_NE(first, second);
  EXPECT_EQ(Plain::Instance(), second);
  h.Engine().DeliverApplicationQuit();
  EXPECT_EQ(Plain::Instance(), nullptr);
}

TEST_F(SingleInstances, SecondSingletonDestroysItsWholeNodeAndNothingElseHappens) {
  Node* a = engine::CreateNode("a");
  auto* first = a->AddComponent<Manager>();
  Node* b = engine::CreateNode("b");
  b->AddChild("child");
  b->AddComponent<Manager>();
  EXPECT_EQ(Manager::awakes, 1) << "the duplicate's own creation work never runs";
  h.Step();
  EXPECT_EQ(h.Engine().ActiveScene()->FindRoot("b"), nullptr);
  EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(SingleInstances, SingletonOfAnUnloadedSceneLetsANewOneTakeOver) {
  h.Engine().LoadScene("S");
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  first->state = 7;
  h.Engine().LoadScene("S");
  Manager* second = Manager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->state, 0);
  EXPECT_EQ(Manager::awakes, 2);
}

TEST_F(SingleInstances, ReloadedPersistentSingletonDestroysItsCopyAndTheFirstKeepsItsState) {
  h.Engine().LoadScene("S");
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  first->state = 42;
  EXPECT_EQ(first->GetNode()->GetScene(), &h.Engine().PersistentScene());
  h.Engine().LoadScene("S");
  h.Step();
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(first->state, 42);
  EXPECT_EQ(Keeper::awakes, 1);
  EXPECT_EQ(h.Engine().FindObjectsOfType<Keeper>(true).size(), 1u);
  EXPECT_EQ(h.Engine().ActiveScene()->FindRoot("keeper"), nullptr) << "the copy's node is gone";
}
