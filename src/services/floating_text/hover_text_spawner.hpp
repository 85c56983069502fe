// Floating texts (a persistent single instance): short notices asked for by a text id that rise from the spawn point
// and fade, one at a time, in the order they were asked for. Each takes moveTime to rise moveDistance plus 0.2 s to
// fade (1.2 s with the defaults), then the next starts. An id without a HoverItem is skipped at once, silently.
// The queue lives across scene changes with the spawner. The game asks for texts through the feedback service.
// A scene may say where its texts go and silence them (FloatingTextPlace).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/ui/node_template.hpp"

namespace engine {
class CanvasGroup;
}

namespace Tarkamon {

struct HoverItem {
  std::string ID;
  engine::NodeTemplate Template;
};

class HoverTextSpawner : public engine::PersistentSingleton<HoverTextSpawner> {
 public:
  std::vector<HoverItem> hoverItems;
  engine::Node* spawnPoint = nullptr;  // carries the opacity group the texts fade with
  float moveDistance = 120;
  float moveTime = 1;

  void SendHoverText(const std::string& id);
  // Drops the texts still waiting and takes away the one on screen.
  void Clear();

  bool IsDisplaying() const { return isDisplaying; }
  size_t QueuedCount() const { return messageQueue.size(); }
  // The instance on screen now, or nullptr.
  engine::Node* Showing() const { return showing.Get(); }

 protected:
  void Start() override;

 private:
  void ShowNext();
  engine::CanvasGroup* Group();

  engine::CanvasGroup* canvasGroup = nullptr;
  std::deque<std::string> messageQueue;
  bool isDisplaying = false;
  engine::Weak<engine::Node> showing;
};

}  // namespace Tarkamon
