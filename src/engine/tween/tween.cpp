#include "engine/tween/tween.hpp"

#include <limits>

#include "engine/log/log.hpp"
#include "engine/tween/manager.hpp"
#include "engine/tween/sequence_core.hpp"

namespace engine::tween {
namespace detail {

std::weak_ptr<Core> Register(std::shared_ptr<Core> tween) {
  auto manager = Manager::Current();
  if (!manager) {
    log::Error("[Tween] no Engine exists: the tween is ignored");
    return {};
  }
  std::weak_ptr<Core> handle = tween;
  manager->Add(std::move(tween));
  return handle;
}

std::uint64_t NextShakeSeed() {
  auto manager = Manager::Current();
  return manager ? manager->random.Next() : 0;
}

void LogFromTypeMismatch() { log::Error("[Tween] From(value): the value's type is not the tween's type; ignored"); }

}  // namespace detail

// --- Handles ---------------------------------------------------------------------------------------------------

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  auto c = Lock();
  return c && c->IsActive();
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  auto c = Lock();
  return c && c->IsActive() && c->playing && !c->completed;
}

template <class Self>
bool TweenHandle<Self>::IsComplete() const {
  auto c = Lock();
  return c && c->completed;
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  auto c = Lock();
  if (!c) return 0;
  return float(includeLoops ? c->FullDuration() : c->duration);
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
  auto c = Lock();
  if (!c) return 0;
  if (includeLoops || c->duration <= 0) return float(c->position);
  if (c->completed) return float(c->duration);
  return float(c->position - c->duration * c->completedLoops);
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
  auto c = Lock();
  return c ? c->completedLoops : 0;
}

template <class Self>
int TweenHandle<Self>::Loops() const {
  auto c = Lock();
  return c ? c->loops : 0;
}

template <class Self>
Object* TweenHandle<Self>::Target() const {
  auto c = Lock();
  return c && !c->TargetDead() ? c->Target() : nullptr;
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float overshoot) {
  if (auto c = Lock()) {
    c->ease = ease;
    c->overshoot = overshoot;
    c->customEase = nullptr;
  }
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(EaseFunction ease) {
  if (auto c = Lock()) c->customEase = std::move(ease);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(const AnimationCurve& curve) {
  return SetEase(curve.AsEase());
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  if (auto c = Lock(); c && !c->started && !c->parent) c->delay = seconds > 0 ? seconds : 0;
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (auto c = Lock(); c && !c->parent) {
    c->loops = loops < 0 ? -1 : loops;
    c->loopType = type;
  }
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(UpdateType type) {
  if (auto c = Lock()) c->updateType = type;
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetId(std::string id) {
  if (auto c = Lock()) {
    c->stringId = std::move(id);
    c->hasStringId = true;
  }
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetId(int id) {
  if (auto c = Lock()) {
    c->intId = id;
    c->hasIntId = true;
  }
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(Object* target) {
  if (auto c = Lock()) c->SetTarget(target);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
  if (auto c = Lock(); c && !c->started) c->relative = relative;
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetSnapping(bool snapping) {
  if (auto c = Lock()) c->snapping = snapping;
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetAutoKill(bool autoKill) {
  if (auto c = Lock()) c->autoKill = autoKill;
  return Me();
}

namespace {
template <class V>
bool TryFromCurrent(detail::Core& c) {
  if (auto* p = dynamic_cast<detail::PropertyCore<V>*>(&c)) {
    p->FromCurrent();
    return true;
  }
  return false;
}
}  // namespace

template <class Self>
Self& TweenHandle<Self>::From() {
  if (auto c = Lock()) {
    const bool done = TryFromCurrent<float>(*c) || TryFromCurrent<int>(*c) || TryFromCurrent<Vec2>(*c) ||
                      TryFromCurrent<Vec3>(*c) || TryFromCurrent<Color>(*c);
    if (!done) log::Error("[Tween] From() applies to value tweens only; ignored");
  }
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnStart(Callback callback) {
  if (auto c = Lock()) c->onStart = std::move(callback);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(Callback callback) {
  if (auto c = Lock()) c->onUpdate = std::move(callback);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnStepComplete(Callback callback) {
  if (auto c = Lock()) c->onStepComplete = std::move(callback);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(Callback callback) {
  if (auto c = Lock()) c->onComplete = std::move(callback);
  return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnKill(Callback callback) {
  if (auto c = Lock()) c->onKill = std::move(callback);
  return Me();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  auto c = Lock();
  if (!c || c->parent) return;
  if (complete)
    c->CompleteAndKill();
  else
    c->Kill();
}

template <class Self>
void TweenHandle<Self>::Complete() {
  if (auto c = Lock()) c->Complete();
}

template <class Self>
void TweenHandle<Self>::Pause() {
  if (auto c = Lock(); c && !c->parent && !c->killed) c->playing = false;
}

template <class Self>
void TweenHandle<Self>::Play() {
  if (auto c = Lock(); c && !c->parent && !c->killed) c->playing = true;
}

template <class Self>
void TweenHandle<Self>::TogglePause() {
  if (auto c = Lock(); c && !c->parent && !c->killed) c->playing = !c->playing;
}

template <class Self>
void TweenHandle<Self>::Restart() {
  if (auto c = Lock()) c->Restart();
}

template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// --- Sequences -------------------------------------------------------------------------------------------------

std::shared_ptr<detail::SequenceCore> Sequence::Seq() const {
  return std::static_pointer_cast<detail::SequenceCore>(core.lock());
}

Sequence& Sequence::Append(const Tween& tween) {
  if (auto s = Seq()) s->Append(tween.Lock());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto s = Seq()) s->Join(tween.Lock());
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
  if (auto s = Seq()) s->Insert(time, tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto s = Seq()) s->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto s = Seq()) s->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
  if (auto s = Seq()) s->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(Callback callback) {
  if (auto s = Seq()) s->PrependCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float time, Callback callback) {
  if (auto s = Seq()) s->InsertCallback(time, std::move(callback));
  return *this;
}

Sequence NewSequence() { return Sequence(detail::Register(std::make_shared<detail::SequenceCore>())); }

Tween DelayedCall(float delay, Callback callback, bool unscaled) {
  auto core = std::make_shared<detail::WaitTween>();
  core->duration = delay > 0 ? delay : 0;
  core->onComplete = std::move(callback);
  core->updateType = unscaled ? UpdateType::Unscaled : UpdateType::Scaled;
  return Tween(detail::Register(std::move(core)));
}

// --- All tweens ------------------------------------------------------------------------------------------------

namespace {

template <class Pred, class Action>
int ForMatching(Pred&& pred, Action&& action) {
  auto manager = detail::Manager::Current();
  if (!manager) return 0;
  int count = 0;
  manager->ForEachTopLevel([&](detail::Core& t) {
    if (!t.killed && pred(t)) {
      ++count;
      action(t);
    }
  });
  return count;
}

void Finish(detail::Core& t, bool complete) {
  if (complete)
    t.CompleteAndKill();
  else
    t.Kill();
}

bool HasTarget(const detail::Core& t, const Object* target) { return target && t.Target() == target; }

// Silences the nested tweens of a target inside a sequence (and the sequences within it).
int SilenceNested(detail::Core& t, const Object* target) {
  if (!t.IsSequence()) return 0;
  int count = 0;
  static_cast<detail::SequenceCore&>(t).ForEachNested([&](detail::Core& n) {
    if (n.killed) return;
    if (HasTarget(n, target)) {
      n.Kill(true);
      ++count;
    } else {
      count += SilenceNested(n, target);
    }
  });
  return count;
}

bool RunsTarget(const detail::Core& t, const Object* target) {
  if (t.killed) return false;
  if (HasTarget(t, target)) return true;
  if (!t.IsSequence()) return false;
  bool found = false;
  static_cast<const detail::SequenceCore&>(t).ForEachNested([&](detail::Core& n) {
    if (!found && RunsTarget(n, target)) found = true;
  });
  return found;
}

}  // namespace

int KillAll(bool complete) {
  return ForMatching([](const detail::Core&) { return true; }, [&](detail::Core& t) { Finish(t, complete); });
}

int Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int nested = 0;
  const int top = ForMatching(
      [&](detail::Core& t) {
        if (HasTarget(t, target)) return true;
        nested += SilenceNested(t, target);
        return false;
      },
      [&](detail::Core& t) { Finish(t, complete); });
  return top + nested;
}

int KillById(std::string_view id, bool complete) {
  return ForMatching([&](const detail::Core& t) { return t.hasStringId && t.stringId == id; },
                     [&](detail::Core& t) { Finish(t, complete); });
}

int KillById(int id, bool complete) {
  return ForMatching([&](const detail::Core& t) { return t.hasIntId && t.intId == id; },
                     [&](detail::Core& t) { Finish(t, complete); });
}

int Complete(const Object* target) {
  return ForMatching([&](const detail::Core& t) { return HasTarget(t, target); },
                     [](detail::Core& t) { t.Complete(); });
}

int CompleteById(std::string_view id) {
  return ForMatching([&](const detail::Core& t) { return t.hasStringId && t.stringId == id; },
                     [](detail::Core& t) { t.Complete(); });
}

int CompleteById(int id) {
  return ForMatching([&](const detail::Core& t) { return t.hasIntId && t.intId == id; },
                     [](detail::Core& t) { t.Complete(); });
}

int Pause(const Object* target) {
  return ForMatching([&](const detail::Core& t) { return HasTarget(t, target) && t.playing; },
                     [](detail::Core& t) { t.playing = false; });
}

int Play(const Object* target) {
  return ForMatching([&](const detail::Core& t) { return HasTarget(t, target) && !t.playing; },
                     [](detail::Core& t) { t.playing = true; });
}

int PauseAll() {
  return ForMatching([](const detail::Core& t) { return t.playing; }, [](detail::Core& t) { t.playing = false; });
}

int PlayAll() {
  return ForMatching([](const detail::Core& t) { return !t.playing; }, [](detail::Core& t) { t.playing = true; });
}

bool IsTweening(const Object* target) {
  if (!target) return false;
  return ForMatching([&](const detail::Core& t) { return t.playing && !t.completed && RunsTarget(t, target); },
                     [](detail::Core&) {}) > 0;
}

int ActiveCount() {
  auto manager = detail::Manager::Current();
  return manager ? int(manager->ActiveCount()) : 0;
}

void SetCapacity(int tweens, int sequences) {
  if (auto manager = detail::Manager::Current()) manager->Reserve(size_t(std::max(0, tweens) + std::max(0, sequences)));
}

void SetDefaultEase(Ease ease) {
  if (auto manager = detail::Manager::Current()) manager->defaultEase = ease;
}

Ease DefaultEase() {
  auto manager = detail::Manager::Current();
  return manager ? manager->defaultEase : Ease::OutQuad;
}

void SetRandomSeed(std::uint64_t seed) {
  if (auto manager = detail::Manager::Current()) manager->random.Seed(seed);
}

}  // namespace engine::tween
