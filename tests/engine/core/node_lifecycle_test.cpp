#include <gmock/gmock.h>

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "recorder.hpp"
#include "support/engine_harness.hpp"

using core_test::Calls;
using core_test::Recorder;
using engine::Node;
using testing::ElementsAre;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  testing_support::EngineHarness h;
};

// Updates are noisy; most checks look at the other hooks only.
std::vector<std::string> WithoutUpdates() {
  std::vector<std::string> out;
  for (auto& c : Calls())
    if (c.find(":Update") == std::string::npos) out.push_back(c);
  return out;
}

}  // namespace

TEST_F(Lifecycle, AwakeAndEnableRunAtOnceStartBeforeFirstUpdate) {
  Node* a = engine::CreateNode("a");
  a->AddComponent<Recorder>();
  EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable"));
  h.Step();
  h.Step();
  EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"));
}

TEST_F(Lifecycle, ActivationCascadesParentFirstDeactivationChildrenLastToFirstFirst) {
  Node* p = engine::CreateNode("p");
  p->SetActive(false);
  Node* c1 = p->AddChild("c1");
  Node* c2 = p->AddChild("c2");
  p->AddComponent<Recorder>();
  c1->AddComponent<Recorder>();
  c2->AddComponent<Recorder>();
  EXPECT_TRUE(Calls().empty()) << "nothing awakes under an inactive parent";
  p->SetActive(true);
  EXPECT_THAT(Calls(), ElementsAre("p:Awake", "p:OnEnable", "c1:Awake", "c1:OnEnable", "c2:Awake", "c2:OnEnable"));
  Calls().clear();
  p->SetActive(false);
  EXPECT_THAT(Calls(), ElementsAre("c2:OnDisable", "c1:OnDisable", "p:OnDisable"));
  Calls().clear();
  p->SetActive(true);
  EXPECT_THAT(Calls(), ElementsAre("p:OnEnable", "c1:OnEnable", "c2:OnEnable")) << "Awake runs only once";
}

TEST_F(Lifecycle, InactiveChildStaysInactiveWhenParentActivates) {
  Node* p = engine::CreateNode("p");
  Node* c = p->AddChild("c");
  c->SetActive(false);
  c->AddComponent<Recorder>();
  p->SetActive(false);
  p->SetActive(true);
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartWaitsUntilEnabled) {
  Node* a = engine::CreateNode("a");
  auto* r = a->AddComponent<Recorder>();
  r->SetEnabled(false);
  h.RunFrames(3);
  EXPECT_EQ(r->updates, 0);
  EXPECT_THAT(WithoutUpdates(), ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable"));
  r->SetEnabled(true);
  h.Step();
  EXPECT_THAT(WithoutUpdates(), ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start"));
  EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  Node* p = engine::CreateNode("p");
  Node* c = p->AddChild("c");
  p->AddComponent<Recorder>();
  c->AddComponent<Recorder>();
  h.Step();
  engine::Weak<Node> weak(p);
  Calls().clear();
  engine::Destroy(p);
  EXPECT_TRUE(weak) << "still there until the frame ends";
  EXPECT_TRUE(Calls().empty());
  h.Step();
  EXPECT_FALSE(weak);
  EXPECT_THAT(Calls(), ElementsAre("c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"))
      << "no Update after the destroy request; children before the parent";
}

TEST_F(Lifecycle, DestroyRequestedInsideUpdateStopsLaterUpdatesOfTheSameFrame) {
  struct Killer : engine::Component {
    Node* victim = nullptr;
    void Update() override { engine::Destroy(victim); }
  };
  Node* k = engine::CreateNode("k");
  Node* v = engine::CreateNode("v");
  k->AddComponent<Killer>()->victim = v;
  v->AddComponent<Recorder>();
  engine::Weak<Node> weak(v);
  h.Step();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "v:Update"), 0);
  EXPECT_FALSE(weak);
}

TEST_F(Lifecycle, DelayedDestroyHappensAfterTheDelayInGameTime) {
  Node* a = engine::CreateNode("a");
  engine::Weak<Node> weak(a);
  engine::Destroy(a, 1.0);
  h.RunSeconds(0.9);
  EXPECT_TRUE(weak);
  h.RunSeconds(0.2);
  EXPECT_FALSE(weak);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheNode) {
  Node* a = engine::CreateNode("a");
  auto* r = a->AddComponent<Recorder>();
  Calls().clear();
  engine::Destroy(r);
  h.Step();
  EXPECT_TRUE(a->Alive());
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_THAT(Calls(), ElementsAre("a:OnDisable", "a:OnDestroy"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : engine::Component {
    Recorder* made = nullptr;
    void Update() override {
      if (!made) made = engine::CreateNode("spawned")->AddComponent<Recorder>();
    }
  };
  auto* s = engine::CreateNode("s")->AddComponent<Spawner>();
  h.Step();
  ASSERT_NE(s->made, nullptr);
  EXPECT_EQ(s->made->updates, 0);
  h.Step();
  EXPECT_EQ(s->made->updates, 1);
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveNodeDisables) {
  Node* off = engine::CreateNode("off");
  off->SetActive(false);
  Node* a = engine::CreateNode("a");
  a->AddComponent<Recorder>();
  Calls().clear();
  a->SetParent(off);
  EXPECT_FALSE(a->ActiveInHierarchy());
  EXPECT_THAT(Calls(), ElementsAre("a:OnDisable"));
  EXPECT_EQ(off->GetChild(0), a);
}

TEST_F(Lifecycle, HierarchyQueries) {
  Node* root = engine::CreateNode("root");
  Node* b = root->AddChild("b");
  Node* c = b->AddChild("c");
  auto* r = c->AddComponent<Recorder>();
  EXPECT_EQ(root->Find("b/c"), c);
  EXPECT_EQ(root->Find("b/x"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(c->GetComponentInParent<Recorder>(), r);
  b->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  EXPECT_TRUE(h.Engine().FindObjectsOfType<Recorder>().empty());
  EXPECT_EQ(h.Engine().FindObjectsOfType<Recorder>(true).size(), 1u);
  Node* d = root->AddChild("d");
  d->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), d);
  EXPECT_EQ(b->SiblingIndex(), 1);
}

TEST_F(Lifecycle, WorldTransformComposesParents) {
  Node* p = engine::CreateNode("p");
  p->transform.localPosition = {10, 0, 0};
  p->transform.localScale = {2, 2, 1};
  p->transform.localRotationZ = 90;
  Node* c = p->AddChild("c");
  c->transform.localPosition = {1, 0, 0};
  auto w = c->WorldPosition();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  c->SetWorldPosition({10, 4, 0});
  EXPECT_NEAR(c->transform.localPosition.x, 2, 1e-4);
  EXPECT_NEAR(c->transform.localPosition.y, 0, 1e-4);
}

namespace {

TEST_F(Lifecycle, AComponentAddedBelowANodeAwaitingDestructionNeverWakes) {
  Node* parent = engine::CreateNode("parent");
  Node* child = parent->AddChild("child");
  h.Step();
  engine::Destroy(parent);
  Calls().clear();
  child->AddComponent<Recorder>();
  h.Step();
  EXPECT_THAT(Calls(), testing::IsEmpty());
}

}  // namespace
