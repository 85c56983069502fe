/*
 * Requested ids wait in messageQueue, and ShowNext turns them into rising, fading nodes one by
 * one. SendHoverText starts ShowNext only when idle; after that each sequence's completion calls
 * it again until the queue is empty. isDisplaying prevents two sequences from overlapping, which
 * matters because both would drive the alpha of the spawn point's single CanvasGroup.
 */
#include "services/floating_text/hover_text_spawner.hpp"

#include "engine/core/engine.hpp"
#include "engine/tween/shortcuts.hpp"
#include "engine/tween/ui_shortcuts.hpp"
#include "engine/ui/canvas_group.hpp"
#include "services/floating_text/floating_text_place.hpp"

namespace Tarkamon {

void HoverTextSpawner::Start() { Group(); }

engine::CanvasGroup* HoverTextSpawner::Group() {
  if (!canvasGroup && spawnPoint) canvasGroup = spawnPoint->GetComponent<engine::CanvasGroup>();
  return canvasGroup;
}

void HoverTextSpawner::SendHoverText(const std::string& id) {
  if (const FloatingTextPlace* place = FloatingTextPlace::Current(); place && place->quiet) return;
  messageQueue.push_back(id);
  if (!isDisplaying) ShowNext();
}

void HoverTextSpawner::ShowNext() {
  while (!messageQueue.empty()) {
    isDisplaying = true;
    const std::string id = messageQueue.front();
    messageQueue.pop_front();
    const HoverItem* item = nullptr;
    // When two items share an ID, the first in the list wins.
    for (const HoverItem& h : hoverItems)
      if (h.ID == id) {
        item = &h;
        break;
      }
    // Moving on to the next request here keeps an unusable id from stalling the queue.
    if (!item || !item->Template || !spawnPoint) continue;
    engine::Node* instance = item->Template.Instantiate(spawnPoint);
    if (!instance) continue;
    showing = instance;
    float rise = moveDistance;
    if (const FloatingTextPlace* place = FloatingTextPlace::Current()) {
      // Both canvases span the same reference screen, so the place's world position is the screen point.
      instance->SetWorldPosition(place->GetNode()->WorldPosition());
      rise = place->rise;
    }
    engine::CanvasGroup* group = Group();
    // The previous text's fade left the shared group at 0, so it must be made opaque again.
    if (group) group->alpha = 1;
    auto seq = engine::tween::NewSequence();
    seq.Append(engine::tween::LocalMoveY(instance, instance->transform.localPosition.y + rise, moveTime));
    if (group)
      seq.Append(engine::tween::Fade(group, 0.f, 0.2f));
    else
      seq.AppendInterval(0.2f);
    seq.SetTarget(this);
    // Held weakly because the node may be destroyed before the sequence completes.
    engine::Weak<engine::Node> done(instance);
    seq.OnComplete([this, done] {
      if (engine::Node* n = done.Get()) engine::Destroy(n);
      ShowNext();
    });
    return;
  }
  isDisplaying = false;
}

void HoverTextSpawner::Clear() {
  messageQueue.clear();
  engine::tween::Kill(this);
  if (engine::Node* n = showing.Get()) engine::Destroy(n);
  showing.Reset();
  isDisplaying = false;
}

}  // namespace Tarkamon
