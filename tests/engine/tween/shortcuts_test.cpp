// Node shortcuts and the component shortcuts over stand-in interface components of each member form.
#include "engine/tween/shortcuts.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "tween_fixture.hpp"

namespace engine::tween {
namespace {

// Stand-ins for the interface components, one per member form the shortcuts accept.
struct FieldRect : Component {
  Vec2 anchoredPosition{0, 0};
};
struct PropertyGroup : Component {
  float Alpha() const { return alpha_; }
  void SetAlpha(float v) {
    alpha_ = v;
    ++writes;
  }
  float alpha_ = 1;
  int writes = 0;
};
struct FieldImage : Component {
  Color color{1, 0.5f, 0.25f, 1};
  float fillAmount = 1;
};
struct PlainSprite {  // not a scene object: no target
  Color GetColor() const { return c; }
  void SetColor(Color v) { c = v; }
  Color c{0, 0, 0, 0};
};
struct OddBar : Component {
  float Value() const { return v; }
  void SetValue(float x) { v = x; }
  float v = 0;
};

}  // namespace

template <>
struct FillAccess<OddBar> {
  static float Get(OddBar& b) { return b.Value(); }
  static void Set(OddBar& b, float v) { b.SetValue(v); }
};

namespace {

class ShortcutsTest : public TweenTest {
 protected:
  Node* parent = CreateNode("parent");
  Node* node = parent->AddChild("child");
};

struct NodeCase {
  const char* name;
  std::function<Tween(Node*)> start;
  std::function<void(const Node*)> check;  // after the tween ended
};

class NodeShortcuts : public ShortcutsTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(NodeShortcuts, ReachTheirEndAndTouchNothingElse) {
  parent->transform.localPosition = {10, 20, 0};
  parent->transform.localRotationZ = 90;
  parent->transform.localScale = {2, 2, 1};
  node->transform.localPosition = {1, 1, 0};
  node->transform.localRotationZ = 10;
  node->transform.localScale = {1, 1, 1};
  GetParam().start(node);
  h.RunSeconds(1);
  GetParam().check(node);
}

void Near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(All, NodeShortcuts,
                         ::testing::Values(NodeCase{"Move",
                                                    [](Node* n) {
                                                      return Move(n, {0, 0, 0}, 0.5f);
                                                    },
                                                    [](const Node* n) {
                                                      Near(n->WorldPosition(), {0, 0, 0});
                                                    }},
                                           NodeCase{"MoveX", [](Node* n) { return MoveX(n, 3, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_NEAR(n->WorldPosition().x, 3, 1e-4);
                                                      EXPECT_NEAR(n->WorldPosition().y, 22,
                                                                  1e-4);  // parent (10, 20) + rotated, doubled (1, 1)
                                                    }},
                                           NodeCase{"MoveY", [](Node* n) { return MoveY(n, -5, 0.5f); },
                                                    [](const Node* n) { EXPECT_NEAR(n->WorldPosition().y, -5, 1e-4); }},
                                           NodeCase{"LocalMove",
                                                    [](Node* n) {
                                                      return LocalMove(n, {4, 5, 6}, 0.5f);
                                                    },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localPosition, (Vec3{4, 5, 6}));
                                                    }},
                                           NodeCase{"LocalMoveX", [](Node* n) { return LocalMoveX(n, 7, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localPosition, (Vec3{7, 1, 0}));
                                                    }},
                                           NodeCase{"LocalMoveY", [](Node* n) { return LocalMoveY(n, 71, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localPosition, (Vec3{1, 71, 0}));
                                                    }},
                                           NodeCase{"Rotate", [](Node* n) { return Rotate(n, 360, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_NEAR(n->WorldRotationZ(), 360, 1e-4);
                                                      EXPECT_NEAR(n->transform.localRotationZ, 270, 1e-4);
                                                    }},
                                           NodeCase{
                                               "LocalRotate", [](Node* n) { return LocalRotate(n, -120, 0.5f); },
                                               [](const Node* n) { EXPECT_EQ(n->transform.localRotationZ, -120); }},
                                           NodeCase{"Scale", [](Node* n) { return Scale(n, 0.9f, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localScale, (Vec3{0.9f, 0.9f, 0.9f}));
                                                    }},
                                           NodeCase{"ScaleVector",
                                                    [](Node* n) {
                                                      return Scale(n, Vec3{2, 3, 1}, 0.5f);
                                                    },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localScale, (Vec3{2, 3, 1}));
                                                    }},
                                           NodeCase{"ScaleX", [](Node* n) { return ScaleX(n, 0.5f, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localScale, (Vec3{0.5f, 1, 1}));
                                                    }},
                                           NodeCase{"ScaleY", [](Node* n) { return ScaleY(n, 0.5f, 0.5f); },
                                                    [](const Node* n) {
                                                      EXPECT_EQ(n->transform.localScale, (Vec3{1, 0.5f, 1}));
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutsTest, AnEndlessRelativeSpinContinuesFromWhereEachTurnEnded) {
  node->transform.localRotationZ = 0;
  LocalRotate(node, 360, 5).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  h.RunSeconds(7.5);
  EXPECT_NEAR(node->transform.localRotationZ, 540, 1e-3);
  Kill(node);
  h.RunSeconds(1);
  EXPECT_NEAR(node->transform.localRotationZ, 540, 1e-3);
}

TEST_F(ShortcutsTest, ARestartingRelativeSpinTurnsByItsAngleEachLoop) {
  node->transform.localRotationZ = 30;
  LocalRotate(node, -360, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
  h.RunSeconds(0.75);
  EXPECT_NEAR(node->transform.localRotationZ, 30 - 180, 1e-3);
}

// --- Component shortcuts -------------------------------------------------------------------------------------------

TEST_F(ShortcutsTest, AnchoredPositionShortcutsDriveTheField) {
  auto* rect = node->AddComponent<FieldRect>();
  AnchorPos(rect, {100, 200}, 1).SetEase(Ease::Linear);
  h.RunFrames(4);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{50, 100}));
  h.RunFrames(4);
  AnchorPosY(rect, 0, 1);
  AnchorPosX(rect, -10, 1);
  h.RunSeconds(1);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{-10, 0}));
  JumpAnchorPos(rect, {0, 0}, 50, 1, 1).SetEase(Ease::Linear);
  h.RunFrames(4);
  EXPECT_NEAR(rect->anchoredPosition.y, 50, 1e-4);
  h.RunFrames(4);
  PunchAnchorPos(rect, {0, 30}, 0.5f);
  h.RunSeconds(1);
  ShakeAnchorPos(rect, 0.25f, 5.f, 20, 90, true);
  h.RunSeconds(1);
  EXPECT_EQ(rect->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(ShortcutsTest, FadeUsesAnOpacityPropertyWhenThereIsOne) {
  auto* group = node->AddComponent<PropertyGroup>();
  Fade(group, 0, 0.5f).SetEase(Ease::Linear);
  h.RunFrames(2);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
  h.RunFrames(2);
  EXPECT_EQ(group->Alpha(), 0);
  EXPECT_EQ(group->writes, 4);
}

TEST_F(ShortcutsTest, FadeOfAnImageChangesOnlyTheAlphaOfItsColour) {
  auto* image = node->AddComponent<FieldImage>();
  Fade(image, 0.3f, 0.5f);
  h.RunSeconds(1);
  EXPECT_EQ(image->color, (Color{1, 0.5f, 0.25f, 0.3f}));
  ColorTo(image, Color{0, 0, 0, 1}, 0.5f);
  FillAmount(image, 0.25f, 0.5f);
  h.RunSeconds(1);
  EXPECT_EQ(image->color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(image->fillAmount, 0.25f);
}

TEST_F(ShortcutsTest, GetterSetterColoursAndSpecialisedAccessWorkToo) {
  PlainSprite sprite;
  ColorTo(&sprite, Color{1, 1, 1, 1}, 0.5f).SetEase(Ease::Linear);
  auto* bar = node->AddComponent<OddBar>();
  FillAmount(bar, 1, 0.5f).SetEase(Ease::Linear);
  h.RunFrames(2);
  EXPECT_EQ(sprite.c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(bar->v, 0.5f);
  Fade(&sprite, 0, 0.5f);
  h.RunSeconds(1);
  EXPECT_EQ(sprite.c, (Color{1, 1, 1, 0}));
  EXPECT_EQ(bar->v, 1);
}

TEST_F(ShortcutsTest, MemberAndPropertyTweensTargetTheirObject) {
  auto* image = node->AddComponent<FieldImage>();
  auto* group = node->AddComponent<PropertyGroup>();
  auto byMember = ToMember(image, &FieldImage::fillAmount, 0.f, 1);
  auto byProperty = ToProperty(group, &PropertyGroup::Alpha, &PropertyGroup::SetAlpha, 0.f, 1);
  EXPECT_EQ(byMember.Target(), image);
  EXPECT_EQ(byProperty.Target(), group);
  h.RunSeconds(1);
  EXPECT_EQ(image->fillAmount, 0);
  EXPECT_EQ(group->Alpha(), 0);
}

TEST_F(ShortcutsTest, ComponentTweensEndSilentlyWithTheirComponentsNode) {
  auto* image = node->AddComponent<FieldImage>();
  int calls = 0;
  auto t = FillAmount(image, 0, 1).OnUpdate([&] { ++calls; }).OnKill([&] { ++calls; });
  h.Step();
  calls = 0;
  h.Engine().DestroyImmediate(node);
  h.RunSeconds(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(ShortcutsTest, KillTweensOnStopsTheNodesAndItsComponentsTweens) {
  auto* rect = node->AddComponent<FieldRect>();
  auto* group = node->AddComponent<PropertyGroup>();
  auto a = Scale(node, 0.5f, 1);
  auto b = AnchorPos(rect, {1, 1}, 1);
  auto c = Fade(group, 0, 1);
  auto elsewhere = Scale(parent, 2.f, 1);
  EXPECT_EQ(Kill(node), 1);  // only the node's own
  EXPECT_EQ(KillTweensOn(node), 2);
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  EXPECT_TRUE(elsewhere.IsActive());
}

}  // namespace
}  // namespace engine::tween
