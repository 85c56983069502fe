#include "engine/tween/manager.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/time/time.hpp"

namespace engine::tween::detail {
namespace {
std::weak_ptr<Manager> current;
}

std::shared_ptr<Manager> Manager::Current() {
  if (auto m = current.lock()) return m;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  auto m = std::make_shared<Manager>();
  // The engine's stage list owns the manager: when the Engine goes, so do its tweens.
  engine->AddStageCallback(Stage::Tweens, [m] { m->Update(); });
  current = m;
  return m;
}

void Manager::Add(std::shared_ptr<Core> tween) {
  tween->ease = defaultEase;
  (updating ? added : tweens).push_back(std::move(tween));
}

void Manager::Reserve(size_t count) {
  tweens.reserve(count);
  added.reserve(count / 4);
}

void Manager::Update() {
  const double scaled = Time::DeltaTime();
  const double unscaled = Time::UnscaledDeltaTime();
  updating = true;
  const size_t n = tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Core& t = *tweens[i];
    if (t.killed || t.parent || !t.playing) continue;
    if (t.TargetDead()) {
      t.Kill(true);
      continue;
    }
    t.Advance(t.updateType == UpdateType::Unscaled ? unscaled : scaled);
  }
  updating = false;
  // Finished tweens are released only once the lists are whole again: releasing one runs the destructors of
  // whatever its callbacks captured, and those may start or kill tweens.
  std::vector<std::shared_ptr<Core>> released;
  const auto finished = [](const std::shared_ptr<Core>& t) { return t->killed || t->parent; };
  size_t kept = 0;
  for (size_t i = 0; i < tweens.size(); ++i) {
    if (finished(tweens[i]))
      released.push_back(std::move(tweens[i]));
    else if (kept++ != i)
      tweens[kept - 1] = std::move(tweens[i]);
  }
  tweens.resize(kept);
  for (auto& t : added) (finished(t) ? released : tweens).push_back(std::move(t));
  added.clear();
}

size_t Manager::ActiveCount() const {
  size_t count = 0;
  for (const auto* list : {&tweens, &added})
    for (const auto& t : *list)
      if (!t->killed && !t->parent) ++count;
  return count;
}

}  // namespace engine::tween::detail
