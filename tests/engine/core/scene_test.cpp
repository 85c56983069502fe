#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "recorder.hpp"
#include "support/engine_harness.hpp"

using core_test::Calls;
using core_test::Recorder;
using engine::Node;
using testing::ElementsAre;

namespace {

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    for (const char* name : {"A", "B"})
      h.Engine().RegisterScene(name, [name](engine::Scene& s) { s.CreateRoot(std::string(name) + "root")->AddComponent<Recorder>(); });
  }
  testing_support::EngineHarness h;
};

}  // namespace

TEST_F(Scenes, LoadSceneReplacesTheActiveSceneAndKeepsPersistentRoots) {
  ASSERT_TRUE(h.Engine().LoadScene("A"));
  Node* keep = engine::CreateNode("keep");
  keep->AddComponent<Recorder>();
  engine::DontDestroyOnLoad(keep);
  engine::Weak<Node> aRoot(h.Engine().ActiveScene()->FindRoot("Aroot"));
  Calls().clear();
  ASSERT_TRUE(h.Engine().LoadScene("B"));
  EXPECT_FALSE(aRoot);
  EXPECT_TRUE(keep->Alive());
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "B");
  EXPECT_THAT(Calls(), ElementsAre("Aroot:OnDisable", "Aroot:OnDestroy", "Broot:Awake", "Broot:OnEnable"));
}

TEST_F(Scenes, LoadSceneDuringAFrameHappensAtItsEnd) {
  h.Engine().LoadScene("A");
  struct Loader : engine::Component {
    void Update() override { engine::Engine::Current().LoadScene("B"); }
  };
  h.Engine().ActiveScene()->FindRoot("Aroot")->AddComponent<Loader>();
  h.Step();
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "B");
}

TEST_F(Scenes, UnknownSceneIsAClearErrorAndChangesNothing) {
  h.Engine().LoadScene("A");
  engine::log::CaptureSink capture;
  EXPECT_FALSE(h.Engine().LoadScene("Nope"));
  EXPECT_TRUE(capture.Contains(engine::log::Level::Error, "Scene 'Nope' cannot be loaded"));
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "A");
  auto op = h.Engine().LoadSceneAsync("Nope");
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(op->IsDone());
  h.RunFrames(3);
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "A");
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  h.Engine().LoadScene("A");
  auto op = h.Engine().LoadSceneAsync("B", false);
  bool completed = false;
  op->OnCompleted.Add([&](engine::AsyncOperation&) { completed = true; });
  h.RunFrames(10);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "A");
  op->SetAllowSceneActivation(true);
  h.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->Progress(), 1.f);
  EXPECT_EQ(h.Engine().ActiveScene()->Name(), "B");
}

TEST_F(Scenes, ApplicationQuitReachesEveryComponentOnce) {
  h.Engine().LoadScene("A");
  Node* keep = engine::CreateNode("keep");
  keep->AddComponent<Recorder>();
  engine::DontDestroyOnLoad(keep);
  Calls().clear();
  h.Engine().DeliverApplicationQuit();
  h.Engine().DeliverApplicationQuit();
  EXPECT_THAT(Calls(), testing::UnorderedElementsAre("Aroot:Quit", "keep:Quit"));
}
