/*
 * Builds one node per reward, reveals them tap by tap, then shows them together and closes the
 * package. Init creates the hidden items and calls ShowNextReward, which Update repeats on each
 * accepted touch until the items run out and FinalRoutine takes over. The next touch after that
 * reaches FinishAllRewards, which fades the view and runs the completion action. canClickReward is
 * the gate shared by these steps: it is closed while an item grows or the final view is pending.
 * Pictures load separately and do not hold up the reveal.
 */
#include "screens/menu/packages/reward_display_ui.hpp"

#include <memory>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/node.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "screens/match/camera/camera_shake.hpp"
#include "screens/menu/packages/package_controller.hpp"
#include "screens/menu/shell/view_main.hpp"
#include "services/feedback/feedback.hpp"
#include "ui/numbers/persian_text_utility.hpp"
#include "ui/view_stack/ui_controller.hpp"

namespace Tarkamon {
namespace {

constexpr float kItemSpacing = 320;  // between the items of the all-items view

engine::CanvasGroup* GroupOf(engine::Node* node) {
  auto* group = node->GetComponent<engine::CanvasGroup>();
  return group ? group : node->AddComponent<engine::CanvasGroup>();
}

void SetText(engine::Node* node, const std::string& text) {
  if (!node) return;
  if (auto* label = node->GetComponent<engine::Text>()) label->SetText(text);
}

// Fills in an item's picture and label once its asset arrives. The data is taken by value because
// the coroutine outlives the loop that started it, and the node is held weakly because it may be
// destroyed during the load.
engine::Task<void> Load(engine::Weak<engine::Node> display, RewardData data, engine::SpritePtr missing) {
  std::shared_ptr<engine::content::Asset> asset;
  try {
    asset = co_await GameData::Get(data.Category, data.ProductId);
  } catch (const std::exception&) {
    // GameData has logged it; the reveal goes on with the placeholder.
  }
  // Checked only after the await: before it, the answer could go stale while the asset loads.
  engine::Node* node = display.Get();
  if (!node) co_return;
  auto* image = node->GetComponent<engine::Image>();
  if (!asset) {
    if (image) image->sprite = missing;
    co_return;
  }
  SetText(node->GetChild(0), RewardDisplayUI::GetCategory(data));
  if (auto* item = dynamic_cast<const IRewardItem*>(asset.get())) {
    // An asset of the right kind may still have no icon, and then gets the placeholder too.
    if (image) image->sprite = item->RewardIcon() ? item->RewardIcon() : missing;
  } else {
    engine::log::Warning("Item {} in category {} does not implement IRewardItem!", data.ProductId, data.Category);
    if (image) image->sprite = missing;
  }
}

}  // namespace

std::string RewardDisplayUI::GetCategory(const RewardData& data) {
  if (data.Category == "castle") return "قلعه";
  if (data.Category == "flag") return "پرچم";
  if (data.Category == "flag_base") return "پایه پرچم";
  if (data.Category == "sticker") return "اموجک";
  return data.Category;
}

// Resets the whole reveal state before building items, so a second call starts again from the
// first item. Rewards without a template are left out of both the row and the taps.
void RewardDisplayUI::Init(const std::vector<RewardData>& rewards, engine::CanvasGroup* packageInstance,
                           std::function<void()> onComplete) {
  linkedPackage = packageInstance;
  onAllRewardsShown = std::move(onComplete);
  IsActive = true;
  rewardItems.clear();
  currentIndex = 0;
  waitingFinalClick = false;
  finalRoutineStarted = false;
  canClickReward = true;
  // Counted ahead of the placing, because the row is centred on its total: three items stand at x
  // 320, 0 and -320, two at 160 and -160.
  int shown = 0;
  for (const RewardData& data : rewards)
    if (data.Template) ++shown;
  int index = 0;
  for (const RewardData& data : rewards) {
    if (!data.Template) continue;
    engine::Node* item = data.Template.Instantiate(GetNode());
    if (!item) continue;
    // The first item on the right, in reading order.
    item->transform.localPosition.x = (static_cast<float>(shown - 1) / 2 - static_cast<float>(index++)) * kItemSpacing;
    GroupOf(item)->alpha = 1;
    // Items start switched off; ShowNextReward turns them on in their turn.
    item->SetActive(false);
    rewardItems.push_back(item);
    if (data.Category == "Gold" || data.Category == "Gem") {
      SetText(item->GetChild(0), data.Category == "Gold" ? "طلا" : "فیروزه");
      SetText(item->GetChild(1), PersianTextUtility::ToPersianNumbers(std::to_string(data.Amount)));
    } else {
      engine::Task<void> load = Load(engine::Weak<engine::Node>(item), data, missingPicture);
      load.Detach();
    }
  }
  // With nothing to reveal there is nothing to tap, so the view finishes at once and the
  // completion action still runs.
  if (rewardItems.empty())
    FinishAllRewards();
  else
    ShowNextReward();
}

void RewardDisplayUI::ShowNextReward() {
  if (!canClickReward) return;
  canClickReward = false;
  const int count = static_cast<int>(rewardItems.size());
  // Hides the previous item only when another one follows. With two items, Init shows the first,
  // one tap swaps it for the second, and the next tap finds currentIndex at 2 and goes to
  // FinalRoutine.
  if (currentIndex > 0 && currentIndex < count) rewardItems[static_cast<size_t>(currentIndex - 1)]->SetActive(false);
  if (currentIndex >= count) {
    FinalRoutine();
    return;
  }
  if (CameraShake* shake = CameraShake::Instance()) shake->TriggerShakeUI(0.3f, 5, 25);
  engine::Node* item = rewardItems[static_cast<size_t>(currentIndex)];
  item->SetActive(true);
  item->transform.localScale = {0, 0, 1};
  // Taps count again only when the item has fully grown, so quick tapping cannot skip an item.
  engine::tween::Scale(item, 1.f, showDuration).SetEase(engine::tween::Ease::OutBack).OnComplete([this] {
    canClickReward = true;
  });
  if (currentIndex == 0) feedback::PlaySound("SFX_Gold_4");
  if (currentIndex == 1) feedback::PlaySound("SFX_Ruby");
  ++currentIndex;
}

void RewardDisplayUI::FinalRoutine() {
  if (waitingFinalClick || finalRoutineStarted) return;
  finalRoutineStarted = true;
  engine::Weak<engine::Node> self(GetNode());
  // canClickReward is still false from ShowNextReward, so touches during this delay are ignored.
  // The weak handle guards the use of this after the delay.
  engine::tween::DelayedCall(0.2f, [this, self] {
    if (!self.Get()) return;
    for (engine::Node* item : rewardItems) {
      item->SetActive(true);
      item->transform.localScale = {1, 1, 1};
      if (engine::Node* label = item->GetChild(0)) label->SetActive(false);
    }
    // Set together with canClickReward, so that the next touch closes the view instead of asking
    // for another item.
    waitingFinalClick = true;
    canClickReward = true;
  });
}

void RewardDisplayUI::Update() {
  if (!IsActive || !canClickReward || !PrimaryTouchPressed()) return;
  if (waitingFinalClick)
    FinishAllRewards();
  else
    ShowNextReward();
}

void RewardDisplayUI::FinishAllRewards() {
  waitingFinalClick = false;
  // Cleared first of all, so Update takes no more touches during the fade and cannot finish twice.
  IsActive = false;
  for (engine::Node* item : rewardItems) item->SetActive(true);
  engine::tween::Fade(GroupOf(GetNode()), 0.f, fadeDuration);
  if (UiController* c = UiController::Instance())
    if (View_Main* main = c->GetPanel<View_Main>())
      if (const auto& user = TarkamonClient::User())
        main->UpdateProfile(user->Wallet.Gold, user->Wallet.Ruby, user->Stats.Xp, user->Profile.DisplayName,
                            user->Stats.Score);
  // The delayed call gets a weak handle and a copy of the action instead of this, so it does not
  // depend on this component still being there.
  engine::Weak<engine::CanvasGroup> package(linkedPackage);
  auto done = onAllRewardsShown;
  engine::tween::DelayedCall(
      fadeDuration + 0.2f,
      [package, done] {
        // Runs before the package fades: with fadeDuration at 0.3 the action comes after 0.5
        // seconds, and this package goes half a second later, overlapping the next one.
        if (done) done();
        engine::CanvasGroup* group = package.Get();
        if (!group) return;
        engine::Node* root = group->GetNode();
        engine::tween::Fade(group, 0.f, 0.5f).OnComplete([root] {
          // Tweens on the root are stopped before it is destroyed, so none goes on with a dead
          // node.
          engine::tween::KillTweensOn(root);
          engine::Destroy(root);
        });
      },
      true);
}

}  // namespace Tarkamon
