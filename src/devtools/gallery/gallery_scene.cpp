#include "devtools/gallery/gallery_scene.hpp"

#include <cmath>
#include <string>

#include "devtools/gallery/gallery_art.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/time/time.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_factory.hpp"
#include "services/feedback/feedback.hpp"
#include "services/floating_text/hover_text_spawner.hpp"
#include "ui/art/art.hpp"
#include "ui/effects/effect_system.hpp"
#include "ui/effects/flag_motion_ui.hpp"
#include "ui/effects/number_counter.hpp"
#include "ui/error_panel/error_panel.hpp"
#include "ui/layout/horizontal_layout.hpp"
#include "ui/layout/proportional_horizontal_layout.hpp"
#include "ui/motion/background_scroller.hpp"
#include "ui/motion/ball.hpp"
#include "ui/motion/button_scaler.hpp"
#include "ui/motion/spin_and_pulse.hpp"
#include "ui/motion/ui_animator.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/numbers/rtl_number_formatter.hpp"
#include "ui/templates/template_components.hpp"

namespace Tarkamon::scenes {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

constexpr Color kInk{0.16f, 0.14f, 0.13f, 1};
constexpr Color kPaper{0.98f, 0.96f, 0.92f, 1};
constexpr Color kAccent{0.85f, 0.35f, 0.25f, 1};
constexpr Color kTeal{0.13f, 0.55f, 0.55f, 1};
constexpr Color kGold{0.95f, 0.71f, 0.2f, 1};

// A node placed from the top-left corner of the screen: x to the right, y down from the top, like a page.
Node* Place(Node* parent, std::string name, float x, float top, Vec2 size) {
  return ui::CreateRect(parent, std::move(name), {x, -top}, size, {0, 1}, {0, 1});
}

engine::Image* Panel(Node* parent, std::string name, float x, float top, Vec2 size, Color fill) {
  Node* n = Place(parent, std::move(name), x, top, size);
  auto* image = n->AddComponent<engine::Image>();
  image->sprite = art::RoundedRect(120, 120, 36, fill);
  image->type = engine::Image::Type::Sliced;
  return image;
}

engine::Text* Label(Node* parent, std::string name, const std::string& text, int size, Vec2 position, Vec2 box,
                    Color color, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  engine::Text* t = ui::CreateText(parent, std::move(name), text, size, position, box, align);
  t->color = color;
  t->raycastTarget = false;
  return t;
}

engine::Button* PillButton(Node* parent, std::string name, const std::string& text, Color fill) {
  engine::Button* b = ui::CreateButton(parent, std::move(name), {1, 1, 1, 1}, {0, 0}, {300, 120});
  auto* image = b->GetComponent<engine::Image>();
  image->sprite = art::RoundedRect(120, 120, 56, fill);
  image->type = engine::Image::Type::Sliced;
  b->GetNode()->AddComponent<ButtonScaler>();
  Label(b->GetNode(), "Label", text, 48, {0, 4}, {290, 110}, {1, 1, 1, 1});
  return b;
}

// The gallery's own error card: no backdrop, so the rest of the gallery stays in view around it.
void BuildErrorCard(ErrorPanel* panel) {
  Node* canvas = ui::CreateCanvas("ErrorCanvas", panel->GetNode());
  Node* card = Place(canvas, "Card", 540, 1080, {500, 330});
  panel->panelCanvasGroup = card->AddComponent<engine::CanvasGroup>();
  auto* image = card->AddComponent<engine::Image>();
  image->sprite = art::RoundedRect(120, 120, 40, kPaper, kAccent, 8);
  image->type = engine::Image::Type::Sliced;
  panel->errorText = Label(card, "Message", "", 40, {0, 60}, {440, 170}, kInk, engine::TextAnchor::MiddleCenter);
  panel->actionButton = PillButton(card, "Button", "باشه", kAccent);
  ui::RectOf(panel->actionButton->GetNode())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -95}, {260, 100});
}

engine::NodeTemplate FloatingText(const std::string& text) {
  return engine::NodeTemplate([text](Node* parent) {
    Node* pill = ui::CreateRect(parent, "FloatingText", {0, 0}, {500, 110});
    auto* image = pill->AddComponent<engine::Image>();
    image->sprite = art::RoundedRect(110, 110, 54, {0.1f, 0.12f, 0.14f, 0.85f});
    image->type = engine::Image::Type::Sliced;
    image->raycastTarget = false;
    Label(pill, "Text", text, 50, {0, 4}, {480, 100}, {1, 1, 1, 1});
    return pill;
  });
}

engine::NodeTemplate Icon(engine::SpritePtr sprite, float size) {
  return engine::NodeTemplate([sprite, size](Node* parent) {
    engine::Image* image = ui::CreateImage(parent, "Icon", {1, 1, 1, 1}, {0, 0}, {size, size});
    image->sprite = sprite;
    image->raycastTarget = false;
    return image->GetNode();
  });
}

// Keeps the gallery moving: taps the ball, asks for floating texts, shows the error card once, fills the bars.
class GalleryDemo : public engine::Component {
 public:
  Ball* ball = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* barLabel = nullptr;
  engine::Image* timer = nullptr;
  engine::Text* coins = nullptr;
  int coinValue = 1250;

  void AddCoins(int amount) {
    if (auto* fx = EffectSystem::Instance()) fx->AddEffect("coin", amount);
    if (auto* counter = NumberCounter::Instance()) counter->Add(coins, coinValue, coinValue + amount);
    coinValue += amount;
  }

 protected:
  void Update() override {
    const double t = engine::Time::TimeSeconds();
    if (!texts && t > 0.3) {
      texts = true;
      feedback::ShowHoverText("player_turn");
    }
    if (!error && t > 0.5) {
      error = true;
      if (auto* panel = ErrorPanel::Instance()) panel->ShowError("اتصال به اینترنت را بررسی کنید و دوباره تلاش کنید");
    }
    if (ball && t >= nextTap) {
      ball->Tap();
      nextTap = t + 1.3;
    }
    if (t >= nextCoins && t > 2) {
      AddCoins(25);
      nextCoins = t + 6;
      feedback::ShowHoverText("gold_earned");
    }
    if (bar && barLabel) {
      const int percent = static_cast<int>(bar->fillAmount * 100 + 0.5f);
      barLabel->SetText(PersianTextUtility::ToPersianNumbers(std::to_string(percent)) + "٪");
    }
    if (timer) timer->fillAmount = 1 - static_cast<float>(std::fmod(t, 6.0) / 6.0);
  }

 private:
  bool texts = false, error = false;
  double nextTap = 0.05, nextCoins = 0;
};

void Build(engine::Scene&) {
  templates::InstallTemplateComponents();
  engine::CreateNode("EventSystem")->AddComponent<engine::EventSystem>();
  Node* canvas = ui::CreateCanvas("GalleryCanvas");
  Node* demoNode = engine::CreateNode("GalleryDemo");
  demoNode->SetActive(false);
  auto* demo = demoNode->AddComponent<GalleryDemo>();

  // --- Background, title, coin counter
  Node* background = ui::CreateStretched(canvas, "Background");
  auto* raw = background->AddComponent<engine::RawImage>();
  raw->texture = gallery_art::BackgroundTile();
  raw->raycastTarget = false;
  auto* scroller = background->AddComponent<BackgroundScroller>();
  scroller->xSpeed = 0.02f;
  scroller->ySpeed = 0.03f;
  Label(canvas, "Title", "گالری رابط کاربری تارکامون", 60, {90, 870}, {880, 110}, {1, 1, 1, 1},
        engine::TextAnchor::MiddleRight);
  engine::Image* coinIcon = ui::CreateImage(canvas, "CoinIcon", {1, 1, 1, 1}, {-470, 875}, {80, 80});
  coinIcon->sprite = gallery_art::Coin();
  demo->coins = Label(canvas, "Coins", "1250", 44, {-330, 872}, {190, 80}, kGold, engine::TextAnchor::MiddleLeft);

  // --- A Persian paragraph with digits, a thousands-grouped amount and a Latin word
  engine::Image* card = Panel(canvas, "ParagraphCard", 50, 150, {980, 350}, kPaper);
  const std::string paragraph =
      "در بازی «Quiz 1» امتیاز شما ۱۲۳ است و ۲:۰۵ دقیقه تا پایان نوبت مانده. "
      "طلا: " +
      RTLNumberFormatter::Format(1250) + " و فیروزه: " + RTLNumberFormatter::Format(40) +
      ". این متن راست‌به‌چپ و در چند خط چیده می‌شود.";
  Label(card->GetNode(), "Paragraph", paragraph, 42, {0, 0}, {900, 300}, kInk, engine::TextAnchor::MiddleRight);

  // --- Buttons that squash and spring, in a centred row
  Node* row = Place(canvas, "ButtonRow", 40, 530, {1000, 140});
  row->SetActive(false);
  row->AddComponent<HorizontalLayout>()->padding = 30;
  PillButton(row, "ErrorButton", "خطا", kAccent)->onClick.AddListener([] {
    if (auto* panel = ErrorPanel::Instance()) panel->ShowError("این یک پیام خطای آزمایشی است");
  });
  PillButton(row, "TextButton", "متن شناور", kTeal)->onClick.AddListener([] { feedback::ShowHoverText("enemy_turn"); });
  PillButton(row, "CoinButton", "طلا", {0.8f, 0.58f, 0.12f, 1})->onClick.AddListener([demo] { demo->AddCoins(10); });
  row->SetActive(true);

  // --- A filling bar and a radial timer
  engine::Image* track = Panel(canvas, "BarTrack", 60, 710, {760, 80}, {0.07f, 0.2f, 0.25f, 1});
  engine::Image* bar = ui::CreateImage(track->GetNode(), "BarFill", kGold, {0, 0}, {740, 60});
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  engine::tween::FillAmount(bar, 1.f, 2.5f)
      .From(0.1f)
      .SetEase(engine::tween::Ease::InOutSine)
      .SetLoops(-1, engine::tween::LoopType::Yoyo);
  demo->bar = bar;
  demo->barLabel = Label(track->GetNode(), "Percent", "", 40, {0, 2}, {300, 70}, {1, 1, 1, 1});
  engine::Image* ring = ui::CreateImage(canvas, "TimerBack", {0.07f, 0.2f, 0.25f, 1}, {420, 210}, {150, 150});
  ring->sprite = art::Circle(150, {1, 1, 1, 1});
  engine::Image* timer = ui::CreateImage(ring->GetNode(), "Timer", kAccent, {0, 0}, {130, 130});
  timer->sprite = art::Circle(130, {1, 1, 1, 1});
  timer->type = engine::Image::Type::Filled;
  timer->fillOrigin = 2;
  demo->timer = timer;

  // --- A proportional row: six discs whose preferred widths do not fit, shrunk by one factor
  Node* discs = Place(canvas, "DiscRow", 50, 850, {980, 150});
  discs->SetActive(false);
  discs->AddComponent<ProportionalHorizontalLayout>()->spacing = 14;
  const Color tints[6] = {kAccent, kTeal, kGold, {0.45f, 0.35f, 0.75f, 1}, {0.3f, 0.65f, 0.35f, 1}, kPaper};
  const int sizes[6] = {180, 220, 160, 240, 200, 180};
  for (int i = 0; i < 6; ++i) {
    engine::Image* disc = ui::CreateImage(discs, "Disc" + std::to_string(i), tints[i], {0, 0}, {100, 100});
    disc->sprite = art::Circle(sizes[i], {1, 1, 1, 1});
    Label(disc->GetNode(), "Digit", PersianTextUtility::ToPersianNumbers(std::to_string(i + 1)), 64, {0, 4}, {120, 120},
          i == 5 ? kInk : Color{1, 1, 1, 1});
  }
  discs->SetActive(true);

  // --- A waving flag on its pole
  engine::Image* pole = ui::CreateImage(canvas, "FlagPole", {0.85f, 0.85f, 0.8f, 1}, {0, 0}, {18, 440});
  ui::RectOf(pole->GetNode())->Place({0, 1}, {0, 1}, {90, -1040}, {18, 440});
  pole->sprite = art::RoundedRect(18, 60, 9, {1, 1, 1, 1});
  pole->type = engine::Image::Type::Sliced;
  Node* flagNode = Place(canvas, "Flag", 108, 1050, {360, 240});
  flagNode->SetActive(false);
  auto* flag = flagNode->AddComponent<engine::Image>();
  flag->sprite = gallery_art::Flag();
  flagNode->AddComponent<FlagMotionUI>();
  flagNode->SetActive(true);
  Label(canvas, "FlagHint", "پرچم را از پایین بکشید", 36, {-250, -370}, {440, 60}, {1, 1, 1, 0.85f});

  // --- The ball toy
  engine::Image* ballPanel = Panel(canvas, "BallPanel", 50, 1440, {980, 430}, {0.07f, 0.2f, 0.25f, 0.92f});
  Label(ballPanel->GetNode(), "BallHint", "توپ را در هوا نگه دارید", 40, {200, 170}, {520, 70}, {1, 1, 1, 1},
        engine::TextAnchor::MiddleRight);
  engine::Text* count = Label(ballPanel->GetNode(), "BallCount", "", 48, {-360, 170}, {220, 70}, kGold);
  Node* ballNode = ui::CreateRect(ballPanel->GetNode(), "Ball", {0, -100}, {130, 130});
  ballNode->SetActive(false);
  ballNode->AddComponent<engine::Image>()->sprite = gallery_art::Ball();
  ballNode->AddComponent<engine::CanvasGroup>();
  auto* ball = ballNode->AddComponent<Ball>();
  ball->touchCountText = count;
  ballNode->SetActive(true);
  demo->ball = ball;

  // --- Effects of this scene: stars from the ball to its counter, coins from the coin button to the counter
  Node* fxNode = engine::CreateNode("EffectSystem");
  fxNode->SetActive(false);
  auto* fx = fxNode->AddComponent<EffectSystem>();
  EffectData stars;
  stars.id = "ball";
  stars.amount = 3;
  stars.useQueue = false;
  stars.itemPrefab = Icon(gallery_art::Star(), 54);
  stars.spawnPoint = ballNode;
  stars.point = count->GetNode();
  EffectData coins;
  coins.id = "coin";
  coins.amount = 8;
  coins.itemPrefab = Icon(gallery_art::Coin(), 64);
  // Icons are made under the spawn point's parent: a point outside the button row keeps them out of its layout.
  coins.spawnPoint = Place(canvas, "CoinSpawn", 540, 600, {10, 10});
  coins.point = coinIcon->GetNode();
  coins.soundName = "SFX_Gold_4";
  fx->effectsList = {stars, coins};
  fxNode->SetActive(true);

  // --- Services that live across scenes: floating texts, the number counter, the error card
  if (!HoverTextSpawner::Instance()) {
    Node* hoverCanvas = ui::CreateCanvas("HoverTexts");
    hoverCanvas->SetActive(false);
    Node* spawn = Place(hoverCanvas, "SpawnPoint", 540, 1050, {10, 10});
    spawn->AddComponent<engine::CanvasGroup>();
    auto* spawner = hoverCanvas->AddComponent<HoverTextSpawner>();
    spawner->spawnPoint = spawn;
    spawner->hoverItems = {{"player_turn", FloatingText("نوبت شماست!")},
                           {"enemy_turn", FloatingText("نوبت حریف")},
                           {"gold_earned", FloatingText("طلا گرفتید!")}};
    hoverCanvas->SetActive(true);
  }
  if (!NumberCounter::Instance()) engine::CreateNode("NumberCounter")->AddComponent<NumberCounter>();
  if (!ErrorPanel::Instance()) {
    Node* panelNode = engine::CreateNode("ErrorPanel");
    auto* panel = panelNode->AddComponent<ErrorPanel>();
    BuildErrorCard(panel);
  }
  demoNode->SetActive(true);
}

}  // namespace

void RegisterGalleryScene(engine::Engine& engine) { engine.RegisterScene(kGalleryScene, Build); }

}  // namespace Tarkamon::scenes
