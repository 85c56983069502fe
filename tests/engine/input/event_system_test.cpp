#include "engine/input/event_system.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/collider_2d.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "support/engine_harness.hpp"

namespace {

using engine::EventSystem;
using engine::Input;
using engine::Node;
using engine::PointerEventData;
using engine::Vec2;

std::vector<std::string> journal;

// A screen-space square that records every event it gets.
class Pad : public engine::Component,
            public engine::RaycastTarget,
            public engine::IPointerDownHandler,
            public engine::IPointerUpHandler,
            public engine::IPointerClickHandler,
            public engine::IBeginDragHandler,
            public engine::IDragHandler,
            public engine::IEndDragHandler,
            public engine::IScrollHandler {
 public:
  Vec2 min, max;
  bool drags = true;
  Vec2 dragged;
  bool RaycastHit(Vec2 p, const engine::Camera*) const override {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
  }
  void Log(const char* what) { journal.push_back(GetNode()->Name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Log("down"); }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData&) override { Log("click"); }
  void OnBeginDrag(PointerEventData&) override { Log("begin"); }
  void OnDrag(PointerEventData& d) override {
    dragged = dragged + d.delta;
    Log("drag");
  }
  void OnEndDrag(PointerEventData&) override { Log("end"); }
  void OnScroll(PointerEventData& d) override { Log(d.scrollDelta.y > 0 ? "scroll+" : "scroll-"); }
};

// A button-like element: it takes presses and clicks, but does not drag.
class Tap : public engine::Component,
            public engine::RaycastTarget,
            public engine::IPointerDownHandler,
            public engine::IPointerUpHandler,
            public engine::IPointerClickHandler {
 public:
  bool RaycastHit(Vec2 p, const engine::Camera*) const override { return p.x < 100 && p.y < 100; }
  void Log(const char* what) { journal.push_back(GetNode()->Name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Log("down"); }
  void OnPointerUp(PointerEventData&) override { Log("up"); }
  void OnPointerClick(PointerEventData&) override { Log("click"); }
};

class NoRays : public engine::Component, public engine::RaycastGroup {
 public:
  bool blocks = false;
  bool ignoreParents = false;
  bool BlocksRaycasts() const override { return blocks; }
  bool IgnoreParentGroups() const override { return ignoreParents; }
};

class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() {
    Input::Reset();
    journal.clear();
    system = engine::CreateNode("EventSystem")->AddComponent<EventSystem>();
  }
  ~EventSystemTest() override { Input::Reset(); }

  Pad* MakePad(const char* name, Vec2 min, Vec2 max, Node* parent = nullptr) {
    Node* n = parent ? parent->AddChild(name) : engine::CreateNode(name);
    Pad* p = n->AddComponent<Pad>();
    p->min = min;
    p->max = max;
    return p;
  }
  void Press(Vec2 p) {
    Input::QueueMouseButton(0, true, p);
    harness.Step();
  }
  void Move(Vec2 p) {
    Input::QueueMouseMove(p);
    harness.Step();
  }
  void Release(Vec2 p) {
    Input::QueueMouseButton(0, false, p);
    harness.Step();
  }

  testing_support::EngineHarness harness;
  EventSystem* system;
};

TEST_F(EventSystemTest, APressAndReleaseOverTheSameElementClicks) {
  MakePad("a", {0, 0}, {100, 100});
  Press({50, 50});
  Release({52, 50});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
}

TEST_F(EventSystemTest, ReleasingElsewhereSendsUpButNoClick) {
  MakePad("a", {0, 0}, {100, 100});
  Pad* b = MakePad("b", {200, 0}, {300, 100});
  b->drags = false;
  Press({50, 50});
  Input::QueueMouseMove({250, 50});
  Input::QueueMouseButton(0, false, {250, 50});
  harness.Step();
  harness.Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:click"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:click"), 0);
}

TEST_F(EventSystemTest, TheTopMostElementTakesThePressAndGroupsThatDoNotBlockLetItThrough) {
  MakePad("back", {0, 0}, {200, 200});
  Pad* front = MakePad("front", {0, 0}, {100, 100});
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(journal.front(), "front:down");
  journal.clear();
  NoRays* group = front->GetNode()->AddComponent<NoRays>();
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(journal.front(), "back:down");
  journal.clear();
  // A group further down that ignores its parents can take rays again.
  Pad* nested = MakePad("nested", {0, 0}, {100, 100}, front->GetNode());
  NoRays* own = nested->GetNode()->AddComponent<NoRays>();
  own->blocks = true;
  own->ignoreParents = true;
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(journal.front(), "nested:down");
  (void)group;
}

TEST_F(EventSystemTest, ASmallMoveIsNoDragWhileALongOneDragsWithDeltas) {
  Pad* a = MakePad("a", {0, 0}, {500, 500});
  Press({100, 100});
  Move({105, 100});  // under the threshold
  Release({105, 100});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
  journal.clear();
  Press({100, 100});
  Move({130, 100});
  Move({150, 120});
  Release({150, 120});
  // The element that took the press also drags, so the press stays with it (a release over it still clicks).
  EXPECT_EQ(journal, (std::vector<std::string>{"a:down", "a:begin", "a:drag", "a:drag", "a:up", "a:click", "a:end"}));
  EXPECT_EQ(a->dragged, (Vec2{50, 20}));
}

TEST_F(EventSystemTest, ADragOnAParentTakesThePressAwayFromAChildButton) {
  Pad* list = MakePad("list", {0, 0}, {500, 500});
  list->GetNode()->AddChild("item")->AddComponent<Tap>();
  Press({50, 50});
  Move({50, 90});
  Release({50, 90});
  EXPECT_EQ(journal, (std::vector<std::string>{"item:down", "list:begin", "item:up", "list:drag", "list:end"}));
  journal.clear();
  Press({50, 50});
  Release({50, 50});
  EXPECT_EQ(journal, (std::vector<std::string>{"item:down", "item:up", "item:click"}));
}

TEST_F(EventSystemTest, RaycastAllListsInterfaceTopMostFirstThenWorldByOrder) {
  engine::Node* cam = engine::CreateNode("cam");
  cam->AddComponent<engine::Camera>();
  auto collider = [](const char* name, int order) {
    engine::Node* n = engine::CreateNode(name);
    auto* sr = n->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder = order;
    auto* c = n->AddComponent<engine::Collider2D>();
    c->size = {2, 2};
    return n;
  };
  engine::Node* low = collider("low", 1);
  engine::Node* high = collider("high", 9);
  MakePad("under", {0, 0}, {1080, 1920});
  MakePad("over", {0, 0}, {1080, 1920});
  auto hits = system->RaycastAll({540, 960});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].node->Name(), "over");
  EXPECT_EQ(hits[1].node->Name(), "under");
  EXPECT_EQ(hits[2].node, high);
  EXPECT_EQ(hits[3].node, low);
  EXPECT_TRUE(hits[2].world);
  EXPECT_NEAR(hits[2].worldPosition.x, 0, 1e-4);
  EXPECT_TRUE(system->RaycastAll({540 + 400, 960}).size() == 2) << "outside both colliders";
}

TEST_F(EventSystemTest, WheelGoesToTheScrollHandlerUnderTheMouse) {
  MakePad("a", {0, 0}, {100, 100});
  Input::QueueMouseMove({50, 50});
  Input::QueueWheel(-1);
  harness.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a:scroll-"}));
}

TEST_F(EventSystemTest, ADestroyedPressTargetIsForgottenWithoutACrash) {
  Pad* a = MakePad("a", {0, 0}, {100, 100});
  Press({50, 50});
  engine::Destroy(a->GetNode());
  harness.Step();
  Release({50, 50});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:down"}));
}

}  // namespace
