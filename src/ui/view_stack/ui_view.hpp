// A screen of the game: a component of class UiView or of a class derived from it. The scene's UiController opens and
// closes views by type; a view is either inactive (opacity 0, scale 0.5, under its scene parent) or active, and
// opening it plays a 0.3 s fade with a jelly scale-up. A pop-up view is moved under the controller's canvas while
// it is open and goes back to its scene parent (as its first child) when closed.
//
// The flags are scene settings; set them before the scene's UiController is created (it reads them once).
// Derived views override Initialize (calling UiView::Initialize first), PlayPanelAnimation and SetPanelData.
#pragma once

#include <any>
#include <map>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace engine {
class CanvasGroup;
}

namespace Tarkamon {

using PanelData = std::map<std::string, std::any>;

class UiView : public engine::Component {
 public:
  bool AlwaysOpen = false;
  bool ActiveOnStart = false;
  bool IsPopUp = false;
  bool PlayAnimations = true;

  virtual void Initialize();
  virtual void PlayPanelAnimation();
  virtual void SetPanelData(const PanelData& data);

  void Open(const PanelData* data = nullptr);
  void Close();
  void ResetIndex();

  engine::Node* LastParent() const { return lastParent.Get(); }
  int LastParentIndex() const { return lastParentIndex; }
  engine::CanvasGroup* Group() const { return canvasGroup.Get(); }

 protected:
  engine::Weak<engine::Node> lastParent;
  int lastParentIndex = 0;
  engine::Weak<engine::CanvasGroup> canvasGroup;
};

}  // namespace Tarkamon
