// The menu's pager: a horizontal strip of full-screen pages (shop, assets, home, leaderboard) with a bottom bar of
// one button per page. Drags on the viewport move the strip; a release flings to the neighbouring page, slides back
// after a short drag, or snaps to the nearest page. Every move that changes the page sends its "Navigation:" design
// event. On the desktop the mouse wheel and the Left / Right keys page too (as a swipe would).
//
// The component sits on the viewport node (which receives the drags). DragRedirector calls the drag handlers of
// lists inside a page.
#pragma once

#include <string>
#include <vector>

#include "engine/input/event_handlers.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/rect_transform.hpp"
#include "ui/view_stack/ui_view.hpp"

namespace engine {
class CanvasGroup;
}

namespace Tarkamon {

class MenuSlider : public UiView,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public engine::IScrollHandler {
 public:
  static constexpr int kShop = 0, kAssets = 1, kHome = 2, kLeague = 3;

  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::RectTransform*> pagesBtns;  // child 0: icon, child 1: label
  float duration = 0.45f;
  engine::tween::Ease ease = engine::tween::Ease::OutCubic;
  engine::RectTransform* dragArea = nullptr;
  float minDragTimeToSnap = 0.05f;
  float throwThreshold = 800;
  float dragDistanceThreshold = 100;
  bool snapOnEndDrag = true;
  bool blockRaycastsWhileTweening = true;
  bool keyboardAndWheel = true;  // the desktop's Left / Right keys and wheel
  std::vector<engine::RectTransform*> pages;
  int CurrentIndex = kHome;

  void GoToPage(int index);
  void GoToPageTween(int index);
  void MoveToPage(int index, const std::string* source = nullptr);
  void MoveToPage(int index, const std::string& source) { MoveToPage(index, &source); }
  void GoToShop() { GoToPage(kShop); }
  void GoToAssets() { GoToPage(kAssets); }
  void GoToHome() { GoToPage(kHome); }
  void GoToLeague() { GoToPage(kLeague); }
  void GoToShopFromCoins() { MoveToPage(kShop, std::string("TopBarCoinButton")); }
  void GoToShopFromGems() { MoveToPage(kShop, std::string("TopBarGemButton")); }
  void GoToShopFromEvent() { MoveToPage(kShop, std::string("SportEventButton")); }
  void GoToLeagueFromHamburger() { MoveToPage(kLeague, std::string("ClickOnHamburgerButton")); }
  void SnapToNearestPage();

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnScroll(engine::PointerEventData& data) override;

  // Run-time state, read by tests.
  float VelocityX() const { return velocityX; }
  float DragDeltaX() const { return dragdeltaX; }
  bool DragAllowed() const { return dragAllowed; }
  bool Moving() const { return moveTween.IsActive(); }
  engine::CanvasGroup* InputGroup() const { return inputGroup; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SendPageEvents(int index, const std::string* source) const;
  void UpdateBottomBar(int oldIndex, int newIndex);
  int PageCount() const { return static_cast<int>(pages.size()); }

  engine::CanvasGroup* inputGroup = nullptr;
  engine::tween::Tween moveTween;
  double dragStartTime = 0;
  engine::Vec2 lastDragPosition;
  float velocityX = 0;
  float dragdeltaX = 0;
  bool dragAllowed = false;
  engine::Vec2 contentStartPosition;
  engine::Vec2 pointerStartLocal;
};

}  // namespace Tarkamon
