#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/catalogue/player_visual_cache.hpp"
#include "engine/content/template.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "support/engine_harness.hpp"
#include "support/recording_feedback.hpp"
#include "ui/motion/background_scroller.hpp"
#include "ui/motion/ball.hpp"
#include "ui/motion/button_scaler.hpp"
#include "ui/motion/cloud_anim.hpp"
#include "ui/motion/personalization.hpp"
#include "ui/motion/random_loading_text.hpp"
#include "ui/motion/spin_and_pulse.hpp"
#include "ui/motion/sprite_sheet_player.hpp"
#include "ui/motion/ui_animator.hpp"
#include "ui/motion/vibration_manager.hpp"

namespace {

using engine::Vec2;

class MotionTest : public ::testing::Test {
 protected:
  MotionTest() {
    engine::Input::Reset();
    engine::settings::Install(nullptr);
    canvas = engine::ui::CreateCanvas();
  }
  ~MotionTest() override { engine::Input::Reset(); }
  int Count(const std::string& clip) const {
    int n = 0;
    for (const auto& s : sounds) n += s.clip == clip ? 1 : 0;
    return n;
  }
  testing_support::EngineHarness harness;
  engine::Node* canvas;
  testing_support::RecordingFeedback feedback;
  std::vector<testing_support::RecordingFeedback::Effect>& sounds = feedback.effects;
};

// --- Ball ------------------------------------------------------------------------------------------------------

class BallTest : public MotionTest {
 protected:
  BallTest() {
    engine::Node* panel = engine::ui::CreateRect(canvas, "panel", {0, 0}, {800, 1000});
    engine::Node* b = engine::ui::CreateRect(panel, "ball", {0, 0}, {100, 100});
    b->SetActive(false);
    b->AddComponent<engine::Image>()->sprite = engine::MakeSprite(engine::SolidTexture(4, 4, {255, 255, 255, 255}));
    group = b->AddComponent<engine::CanvasGroup>();
    label = engine::ui::CreateText(panel, "count", "", 40);
    ball = b->AddComponent<Tarkamon::Ball>();
    ball->touchCountText = label;
    b->SetActive(true);
    harness.Step();
  }
  engine::RectTransform* Rect() { return engine::ui::RectOf(ball->GetNode()); }
  Tarkamon::Ball* ball;
  engine::CanvasGroup* group;
  engine::Text* label;
};

TEST_F(BallTest, BoundsKeepTheWholeBallInsideItsPanel) {
  EXPECT_EQ(ball->minX, -350);
  EXPECT_EQ(ball->maxY, 450);
  EXPECT_EQ(label->GetText(), "\u06F0 / \u06F0");
}

TEST_F(BallTest, LandingAt500IsSilentAndAt700PlaysTheBounce) {
  for (float speed : {500.f, 700.f}) {
    sounds.clear();
    Rect()->SetAnchoredPosition({0, ball->minY + 1});
    ball->velocity = {0, -speed};
    harness.Step();
    EXPECT_EQ(Count("SFX_ball"), speed > 600 ? 1 : 0) << speed;
    EXPECT_GT(ball->velocity.y, 0) << "it bounced";
    EXPECT_EQ(Rect()->AnchoredPosition().y, ball->minY);
    if (speed > 600) {
      EXPECT_FLOAT_EQ(sounds[0].volume, 0.3f);
      EXPECT_TRUE(sounds[0].randomPitch);
    }
  }
}

TEST_F(BallTest, TenTapsInTheAirStoreTenAndAFloorBounceResetsTheCount) {
  Rect()->SetAnchoredPosition({0, 0});
  for (int i = 0; i < 10; ++i) {
    ball->Tap();
    harness.Step();
  }
  EXPECT_EQ(ball->currentTouchCount, 10);
  EXPECT_EQ(engine::settings::Current().GetInt("ball"), 10);
  EXPECT_EQ(label->GetText(), "\u06F1\u06F0 / \u06F1\u06F0");
  EXPECT_EQ(Count("SFX_ball"), 10);
  harness.RunSeconds(3);
  EXPECT_EQ(ball->currentTouchCount, 0);
  EXPECT_EQ(ball->maxTouchCount, 10);
  EXPECT_EQ(label->GetText(), "\u06F1\u06F0 / \u06F0");
}

TEST_F(BallTest, ARestingBallStaysOnTheFloorAndFadesOut) {
  Rect()->SetAnchoredPosition({0, ball->minY});
  ball->velocity = {100, 0};
  harness.RunSeconds(2);
  EXPECT_EQ(ball->velocity.x, 0);
  EXPECT_EQ(Rect()->AnchoredPosition().y, ball->minY);
  EXPECT_EQ(group->alpha, 0);
  ball->Tap();
  harness.RunSeconds(0.5);
  EXPECT_EQ(group->alpha, 1);
}

TEST_F(BallTest, OnlyOpaquePixelsTakeTaps) {
  auto* image = ball->GetComponent<engine::Image>();
  engine::Pixels px;
  px.width = 2;
  px.height = 1;
  px.rgba = {255, 255, 255, 255, 255, 255, 255, 10};
  image->sprite = engine::MakeSprite(engine::MakeTexture(px));
  EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.1f);
  EXPECT_TRUE(image->RaycastHit({520, 960}, nullptr));
  EXPECT_FALSE(image->RaycastHit({560, 960}, nullptr));
}

// --- The rest ------------------------------------------------------------------------------------------------------

TEST_F(MotionTest, ANonLoopingSheetWithDisableOnCompleteSwitchesItsObjectOff) {
  engine::Node* n = engine::CreateNode("sheet");
  n->SetActive(false);
  auto* sr = n->AddComponent<engine::SpriteRenderer>();
  auto* sheet = n->AddComponent<Tarkamon::SpriteSheetPlayer>();
  for (int i = 0; i < 3; ++i) sheet->frames.push_back(engine::MakeSprite(engine::SolidTexture(2, 2, {})));
  sheet->frameRate = 10;
  sheet->loop = false;
  sheet->disableOnComplete = true;
  sheet->playOnAwake = true;
  n->SetActive(true);
  harness.Step(0.01);
  EXPECT_EQ(sr->sprite, sheet->frames[0]);
  harness.Step(0.1);
  EXPECT_EQ(sr->sprite, sheet->frames[1]);
  harness.Step(0.1);
  EXPECT_EQ(sr->sprite, sheet->frames[2]);
  EXPECT_TRUE(n->ActiveSelf());
  harness.Step(0.1);
  EXPECT_FALSE(n->ActiveSelf());
  EXPECT_FALSE(sheet->IsPlaying());
}

TEST_F(MotionTest, ALoopingSheetWrapsAndWaitsOutItsStartDelay) {
  engine::Node* n = engine::ui::CreateRect(canvas, "sheet", {0, 0}, {10, 10});
  n->SetActive(false);
  auto* image = n->AddComponent<engine::Image>();
  auto* sheet = n->AddComponent<Tarkamon::SpriteSheetPlayer>();
  for (int i = 0; i < 2; ++i) sheet->frames.push_back(engine::MakeSprite(engine::SolidTexture(2, 2, {})));
  sheet->frameRate = 0;  // 0.1 s a frame
  sheet->startDelayMin = sheet->startDelayMax = 0.5f;
  sheet->playOnAwake = true;
  sheet->flipX = true;
  n->SetActive(true);
  harness.Step(0.01);
  EXPECT_LT(n->transform.localScale.x, 0) << "an image flips by its x scale";
  harness.Step(0.3);
  harness.Step(0.18);
  EXPECT_EQ(image->sprite, sheet->frames[0]) << "still waiting: 0.01 of the delay is left";
  harness.Step(0.16);  // the frame time counts in full once the delay is over
  EXPECT_EQ(image->sprite, sheet->frames[1]);
  harness.Step(0.1);
  EXPECT_EQ(image->sprite, sheet->frames[0]) << "wrapped";
  EXPECT_TRUE(sheet->IsPlaying());
}

TEST_F(MotionTest, DisablingAnAnimatedElementPutsItBackToItsStartPose) {
  engine::Node* n = engine::ui::CreateRect(canvas, "floaty", {30, 40}, {100, 100});
  n->SetActive(false);
  auto* group = n->AddComponent<engine::CanvasGroup>();
  auto* anim = n->AddComponent<Tarkamon::UIAnimator>();
  anim->enableScale = true;
  anim->enableRotation = true;
  anim->enableFade = true;
  n->SetActive(true);
  harness.RunSeconds(0.7);
  auto* rt = engine::ui::RectOf(n);
  EXPECT_NE(rt->AnchoredPosition().y, 40);
  EXPECT_NE(n->transform.localRotationZ, 0);
  EXPECT_LT(group->alpha, 1);
  n->SetActive(false);
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{30, 40}));
  EXPECT_EQ(n->transform.localScale.x, 1);
  EXPECT_EQ(n->transform.localRotationZ, 0);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_FALSE(anim->IsAnimating());
  harness.RunSeconds(0.5);
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{30, 40})) << "no tween survived";
}

TEST_F(MotionTest, UIAnimatorFloatsOnUnscaledTimeWhenTheGameIsPaused) {
  engine::Node* n = engine::ui::CreateRect(canvas, "floaty", {0, 0}, {100, 100});
  n->AddComponent<Tarkamon::UIAnimator>();
  engine::Time::SetTimeScale(0);
  harness.RunSeconds(0.5);
  EXPECT_GT(engine::ui::RectOf(n)->AnchoredPosition().y, 5);
  engine::Time::SetTimeScale(1);
}

TEST_F(MotionTest, ButtonScalerSquashesOnPressAndSpringsPastItsSizeOnRelease) {
  engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Button* button = engine::ui::CreateButton(canvas, "b", {1, 1, 1, 1});
  button->GetNode()->AddComponent<Tarkamon::ButtonScaler>();
  engine::Input::QueueMouseButton(0, true, {540, 960});
  harness.Step();
  EXPECT_EQ(Count("SFX_Click_1"), 1);
  harness.RunSeconds(0.2);
  EXPECT_NEAR(button->GetNode()->transform.localScale.x, 0.95f, 1e-4);
  engine::Input::QueueMouseButton(0, false, {540, 960});
  harness.Step();
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    harness.Step();
    peak = std::max(peak, button->GetNode()->transform.localScale.x);
  }
  EXPECT_GT(peak, 1.04f);
  harness.RunSeconds(1);
  EXPECT_FLOAT_EQ(button->GetNode()->transform.localScale.x, 1);
}

TEST_F(MotionTest, BackgroundScrollerRepeatsAtTheTexturesPixelSizeAndDrifts) {
  engine::Node* n = engine::ui::CreateRect(canvas, "bg", {0, 0}, {1000, 500});
  auto* raw = n->AddComponent<engine::RawImage>();
  raw->texture = engine::SolidTexture(250, 100, {});
  auto* scroller = n->AddComponent<Tarkamon::BackgroundScroller>();
  harness.RunSeconds(1, 0.1);
  EXPECT_NEAR(raw->uvRect.width, 4, 1e-5);
  EXPECT_NEAR(raw->uvRect.height, 5, 1e-5);
  EXPECT_NEAR(scroller->Offset().x, 0.1f, 1e-4);
  EXPECT_NEAR(raw->uvRect.x, 0.1f, 1e-4);
  EXPECT_EQ(raw->CurrentMesh().vertices.size(), 4u * 5 * 6) << "one quad per repeat, shifted";
}

TEST_F(MotionTest, RandomLoadingTextShowsOneOfItsMessages) {
  engine::Text* label = engine::ui::CreateText(canvas, "tip", "", 30);
  label->GetNode()->SetActive(false);
  auto* tip = label->GetNode()->AddComponent<Tarkamon::RandomLoadingText>();
  tip->messages = {"a", "b"};
  label->GetNode()->SetActive(true);
  harness.Step();
  EXPECT_TRUE(label->GetText() == "a" || label->GetText() == "b");
}

TEST_F(MotionTest, VibrationGoesToTheDeviceServiceAndAnEmptyOneIsNotAsked) {
  engine::log::CaptureSink logs;
  Tarkamon::VibrationManager::Vibrate(25);
  Tarkamon::VibrationManager::Vibrate(0);
  Tarkamon::VibrationManager::Cancel();
  EXPECT_EQ(logs.Count(engine::log::Level::Debug, "Vibrate 25 ms"), 1);
  EXPECT_EQ(logs.Count(engine::log::Level::Debug, "Vibrate "), 1) << "a vibration of no length asks nothing";
  EXPECT_EQ(logs.Count(engine::log::Level::Debug, "Vibration cancelled"), 1);
}

}  // namespace

namespace {

TEST_F(MotionTest, UIRotateTurnsClockwiseOnceEveryTwoSecondsAndStopsWhenDisabled) {
  engine::Node* n = engine::ui::CreateRect(canvas, "spinner", {0, 0}, {10, 10});
  n->AddComponent<Tarkamon::UIRotate>();
  harness.RunSeconds(1);
  EXPECT_NEAR(n->transform.localRotationZ, -180, 1);
  harness.RunSeconds(3);
  EXPECT_NEAR(n->transform.localRotationZ, -720, 1);
  n->SetActive(false);
  const float stopped = n->transform.localRotationZ;
  harness.RunSeconds(1);
  EXPECT_EQ(n->transform.localRotationZ, stopped);
}

TEST_F(MotionTest, LoopScaleStartsFromItsInitialPoseAndPulses) {
  engine::Node* n = engine::ui::CreateRect(canvas, "pulse", {50, 50}, {10, 10});
  n->AddComponent<Tarkamon::LoopScale>();
  EXPECT_EQ(n->transform.localPosition, (engine::Vec3{0, 0.3f, 0}));
  EXPECT_FLOAT_EQ(n->transform.localScale.x, 0.8f);
  harness.RunSeconds(1);
  EXPECT_NEAR(n->transform.localScale.x, 0.9f, 1e-3);
  harness.RunSeconds(1);
  EXPECT_NEAR(n->transform.localScale.x, 0.8f, 1e-3) << "and back";
}

TEST_F(MotionTest, CloudsLeaveOneAfterAnother) {
  engine::Node* anim = engine::CreateNode("clouds");
  auto* clouds = anim->AddComponent<Tarkamon::CloudAnim>();
  std::vector<engine::Node*> objects;
  for (int i = 0; i < 2; ++i) {
    engine::Node* c = anim->AddChild("cloud" + std::to_string(i));
    auto* cloud = c->AddComponent<Tarkamon::Cloud>();
    engine::Node* sprite = c->AddChild("sprite");
    sprite->AddComponent<engine::SpriteRenderer>();
    engine::Node* target = c->AddChild("target");
    target->transform.localPosition = {10, 0, 0};
    cloud->cloudOBJ = sprite;
    cloud->target = target;
    cloud->delayTime = 1;
    clouds->clouds.push_back(cloud);
    objects.push_back(sprite);
  }
  clouds->StartCloud();
  harness.RunSeconds(0.5);
  EXPECT_GT(objects[0]->transform.localPosition.x, 1);
  EXPECT_EQ(objects[1]->transform.localPosition.x, 0) << "the second waits its turn";
  harness.RunSeconds(1);
  EXPECT_GT(objects[1]->transform.localPosition.x, 0);
  harness.RunSeconds(6);
  EXPECT_NEAR(objects[0]->transform.localPosition.x, 10, 1e-3);
  EXPECT_FLOAT_EQ(objects[0]->transform.localScale.x, 8);
  EXPECT_EQ(objects[0]->GetComponent<engine::SpriteRenderer>()->color.a, 0);
}

TEST_F(MotionTest, PersonalizationReplacesTheFlagsAndShowsTheCastle) {
  Tarkamon::PlayerVisualCache::Clear();
  engine::Node* flagPoint = engine::ui::CreateRect(canvas, "flagPoint", {0, 0}, {100, 100});
  engine::ui::CreateRect(flagPoint, "oldFlag", {0, 0}, {10, 10});
  engine::Image* castle = engine::ui::CreateImage(canvas, "castle", {1, 1, 1, 1});
  auto* p = engine::CreateNode("personalization")->AddComponent<Tarkamon::Personalization>();
  p->flagAttachPoint = {flagPoint};
  p->castaleAttachPoint = {castle};
  auto flag = std::make_shared<Tarkamon::FlagSO>();
  engine::content::TemplateNode node;
  node.name = "newFlag";
  flag->Template = std::make_shared<engine::content::Template>(node);
  auto keep = std::make_shared<Tarkamon::CastleSO>();
  keep->Icon = engine::MakeSprite(engine::SolidTexture(2, 2, {}));
  Tarkamon::PlayerVisualCache::Flag() = flag;
  Tarkamon::PlayerVisualCache::Castle() = keep;
  p->UpdatePersonalization();
  harness.Step();
  ASSERT_EQ(flagPoint->ChildCount(), 1u);
  EXPECT_EQ(flagPoint->GetChild(0)->Name(), "newFlag");
  EXPECT_EQ(castle->sprite, keep->Icon);
  Tarkamon::PlayerVisualCache::Clear();
}

}  // namespace
