#include "services/floating_text/hover_text_spawner.hpp"

#include "engine/core/engine.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"

namespace Tarkamon {

void HoverTextSpawner::Start() { Group(); }

engine::CanvasGroup* HoverTextSpawner::Group() {
  if (!canvasGroup && spawnPoint) canvasGroup = spawnPoint->GetComponent<engine::CanvasGroup>();
  return canvasGroup;
}

void HoverTextSpawner::SendHoverText(const std::string& id) {
  messageQueue.push_back(id);
  if (!isDisplaying) ShowNext();
}

void HoverTextSpawner::ShowNext() {
  while (!messageQueue.empty()) {
    isDisplaying = true;
    const std::string id = messageQueue.front();
    messageQueue.pop_front();
    const HoverItem* item = nullptr;
    for (const HoverItem& h : hoverItems)
      if (h.ID == id) {
        item = &h;
        break;
      }
    if (!item || !item->Template || !spawnPoint) continue;
    engine::Node* instance = item->Template.Instantiate(spawnPoint);
    if (!instance) continue;
    showing = instance;
    engine::CanvasGroup* group = Group();
    if (group) group->alpha = 1;
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::LocalMoveY(instance, moveDistance, moveTime));
    if (group)
      seq.Append(engine::tween::Fade(group, 0.f, 0.2f));
    else
      seq.AppendInterval(0.2f);
    seq.SetTarget(this);
    engine::Weak<engine::Node> done(instance);
    seq.OnComplete([this, done] {
      if (engine::Node* n = done.Get()) engine::Destroy(n);
      ShowNext();
    });
    return;
  }
  isDisplaying = false;
}

}  // namespace Tarkamon
