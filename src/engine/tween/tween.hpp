// Tweens: values that move over time on the frame clock, advanced once per frame in the engine's tween stage.
//
//   tween::LocalMoveY(node, y + 70, 1).SetEase(Ease::OutBack).OnComplete([=] { ... });
//   tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.f, 0.5f).SetUpdate(true);
//   auto seq = tween::NewSequence();
//   seq.Append(tween::Move(icon, peak, 0.25f)).Append(tween::Move(icon, end, 0.45f)).Join(tween::Fade(...));
//
// A tween starts (reads its start value, fires OnStart) after its delay, in the first frame it advances.
// Default easing: OutQuad (SetDefaultEase changes it for tweens made afterwards). A tween made before the
// frame's tween stage advances by that whole frame; one made inside a tween callback begins next frame.
//
// Handles (Tween, Sequence) are weak: every call on a handle whose tween has ended, was killed or belongs to an
// Engine that is gone does nothing and queries answer "not active". A tween given a target (the node or
// component of a shortcut, ToTarget, SetTarget) ends silently — no callback at all — once its target is
// destroyed. Callbacks may start, kill or complete any tween, including their own. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/tween/animation_curve.hpp"
#include "engine/tween/core.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/property_tween.hpp"

namespace engine::tween {

class Tween;
class Sequence;

// The operations every tween handle offers. Setters return the handle for chaining; set the options of a
// tween before adding it to a sequence (its delay and loops are read then).
template <class Self>
class TweenHandle {
 public:
  // --- Queries
  bool IsActive() const;                           // not killed and not ended (auto-kill)
  bool IsPlaying() const;                          // active, not paused and not at its end
  bool IsComplete() const;                         // reached its end (with SetAutoKill(false) it stays active there)
  float Duration(bool includeLoops = true) const;  // endless with loops: infinity
  float Elapsed(bool includeLoops = true) const;   // timeline position after the delay
  int CompletedLoops() const;
  int Loops() const;
  Object* Target() const;
  template <class O>
  bool operator==(const TweenHandle<O>& other) const {
    return !core.owner_before(other.core) && !other.core.owner_before(core);
  }

  // --- Options
  Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot);  // overshoot: Back family
  Self& SetEase(EaseFunction ease);
  Self& SetEase(const AnimationCurve& curve);
  Self& SetDelay(float seconds);
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Self& SetUpdate(UpdateType type);
  Self& SetUpdate(bool unscaled) { return SetUpdate(unscaled ? UpdateType::Unscaled : UpdateType::Scaled); }
  Self& SetId(std::string id);
  Self& SetId(int id);
  Self& SetTarget(Object* target);          // for Kill(target) and for ending silently with it
  Self& SetRelative(bool relative = true);  // the end value is an offset from the start value
  Self& SetSnapping(bool snapping = true);  // values are rounded to whole numbers
  Self& SetAutoKill(bool autoKill = true);  // false: a finished tween stays, paused at its end, for Restart
  // Value tweens: the present value becomes the end and the given end the start, shown at once.
  Self& From();
  // Value tweens: start from this value (shown at once) instead of the present one. V is the tween's type.
  template <class V>
  Self& From(V start);

  // --- Callbacks (one of each; setting one replaces the last)
  Self& OnStart(Callback callback);
  Self& OnUpdate(Callback callback);
  Self& OnStepComplete(Callback callback);  // after each loop
  Self& OnComplete(Callback callback);
  Self& OnKill(Callback callback);  // when it ends for any reason but its target's destruction

  // --- Control (no effect on a tween inside a sequence: control the sequence)
  void Kill(bool complete = false);  // complete: first jump to the end, firing what lies on the way
  void Complete();                   // endless: ends at the end of the present loop
  void Pause();
  void Play();
  void TogglePause();
  void Restart();  // back to the start (and the delay) and playing

 protected:
  template <class>
  friend class TweenHandle;
  friend class Sequence;
  std::shared_ptr<detail::Core> Lock() const { return core.lock(); }
  Self& Me() { return static_cast<Self&>(*this); }
  std::weak_ptr<detail::Core> core;
};

class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::Core> c) { core = std::move(c); }
};

class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::Core> c) { core = std::move(c); }
  operator Tween() const { return Tween(core); }

  // A tween (or sequence) can be in one sequence only and must not have started; a sequence cannot change
  // once it has started (refusals log a warning). The timeline itself runs linearly: ease the tweens in it,
  // SetEase on a sequence has no effect.
  Sequence& Append(const Tween& tween);  // at the end
  Sequence& Join(const Tween& tween);    // at the time of the last tween placed
  Sequence& Insert(float time, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);  // shifts everything placed so far
  Sequence& AppendCallback(Callback callback);
  Sequence& PrependCallback(Callback callback);
  Sequence& InsertCallback(float time, Callback callback);

 private:
  std::shared_ptr<detail::SequenceCore> Seq() const;
};

namespace detail {

template <class G>
using ValueOf = std::decay_t<std::invoke_result_t<G&>>;

// Hands a new tween to the current Engine's manager. Without an Engine it logs an error and the handle is inert.
std::weak_ptr<Core> Register(std::shared_ptr<Core> tween);
std::uint64_t NextShakeSeed();
void LogFromTypeMismatch();

template <class C, class G, class S>
std::shared_ptr<C> MakeProperty(Object* target, G&& getter, S&& setter, float duration) {
  auto core = std::make_shared<C>();
  core->getter = std::forward<G>(getter);
  core->setter = std::forward<S>(setter);
  core->duration = duration > 0 ? duration : 0;
  core->SetTarget(target);
  return core;
}

}  // namespace detail

// --- Value tweens ------------------------------------------------------------------------------------------------
// The value type (float, int, Vec2, Vec3, Color) is what the getter returns. Ints are rounded at each step.

template <class G, class S>
Tween ToTarget(Object* target, G&& getter, S&& setter, detail::ValueOf<G> end, float duration) {
  using V = detail::ValueOf<G>;
  static_assert(detail::kTweenable<V>, "tweens drive float, int, Vec2, Vec3 or Color");
  auto core =
      detail::MakeProperty<detail::ValueTween<V>>(target, std::forward<G>(getter), std::forward<S>(setter), duration);
  core->endValue = end;
  return Tween(detail::Register(std::move(core)));
}

template <class G, class S>
Tween To(G&& getter, S&& setter, detail::ValueOf<G> end, float duration) {
  return ToTarget(nullptr, std::forward<G>(getter), std::forward<S>(setter), end, duration);
}

// A public field of an object: ToMember(group, &CanvasGroup::alpha, 0.f, 0.3f). The object is the target.
template <class T, class V>
Tween ToMember(T* object, V T::*member, std::type_identity_t<V> end, float duration) {
  Object* target = nullptr;
  if constexpr (std::is_base_of_v<Object, T>) target = object;
  return ToTarget(
      target, [object, member] { return object->*member; }, [object, member](V v) { object->*member = v; }, end,
      duration);
}

// A getter/setter pair of member functions: ToProperty(image, &Image::FillAmount, &Image::SetFillAmount, 1.f, 1).
template <class T, class Get, class Set>
Tween ToProperty(T* object, Get get, Set set, std::decay_t<std::invoke_result_t<Get, T*>> end, float duration) {
  Object* target = nullptr;
  if constexpr (std::is_base_of_v<Object, T>) target = object;
  using V = std::decay_t<std::invoke_result_t<Get, T*>>;
  return ToTarget(
      target, [object, get] { return std::invoke(get, object); }, [object, set](V v) { std::invoke(set, object, v); },
      end, duration);
}

// --- Jumps, punches, shakes over any getter/setter ------------------------------------------------------------

// Moves to end in a straight line plus numJumps arcs of height power (up is +y). Vec2 or Vec3.
template <class G, class S>
Tween JumpValue(Object* target, G&& getter, S&& setter, detail::ValueOf<G> end, float power, int numJumps,
                float duration) {
  using V = detail::ValueOf<G>;
  auto core =
      detail::MakeProperty<detail::JumpTween<V>>(target, std::forward<G>(getter), std::forward<S>(setter), duration);
  core->endValue = end;
  core->power = power;
  core->numJumps = numJumps;
  return Tween(detail::Register(std::move(core)));
}

// Swings towards start + punch and back, vibrato swings a second (at least two), each swing past the start
// scaled by elasticity (0…1), dying out to exactly the start value. float, Vec2 or Vec3.
template <class G, class S>
Tween PunchValue(Object* target, G&& getter, S&& setter, detail::ValueOf<G> punch, float duration, int vibrato = 10,
                 float elasticity = 1) {
  using V = detail::ValueOf<G>;
  auto core =
      detail::MakeProperty<detail::PunchTween<V>>(target, std::forward<G>(getter), std::forward<S>(setter), duration);
  core->punch = punch;
  core->vibrato = vibrato;
  core->elasticity = elasticity;
  return Tween(detail::Register(std::move(core)));
}

// Jitters around the start value within strength (float: |offset| ≤ strength; Vec2/Vec3: inside the ellipse
// with half-axes strength.x, strength.y, z untouched), vibrato moves a second, each new direction turned
// 180° ± randomness (0…180) from the last; fadeOut shrinks the offsets towards the end. Ends exactly on the
// start value. The random source is the manager's (SetRandomSeed), drawn when the shake is made.
template <class G, class S>
Tween ShakeValue(Object* target, G&& getter, S&& setter, float duration, detail::ValueOf<G> strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true) {
  using V = detail::ValueOf<G>;
  auto core =
      detail::MakeProperty<detail::ShakeTween<V>>(target, std::forward<G>(getter), std::forward<S>(setter), duration);
  core->strength = strength;
  core->vibrato = vibrato;
  core->randomness = randomness;
  core->fadeOut = fadeOut;
  core->seed = detail::NextShakeSeed();
  return Tween(detail::Register(std::move(core)));
}

// --- Sequences and calls -----------------------------------------------------------------------------------------

Sequence NewSequence();
// Calls callback after delay seconds (unscaled: real frame time, running while the time scale is 0). The
// callback is the tween's OnComplete.
Tween DelayedCall(float delay, Callback callback, bool unscaled = false);

// --- All tweens ---------------------------------------------------------------------------------------------------
// Each returns how many tweens it touched. "By target" and "by id" look at top-level tweens and sequences;
// Kill by target also stops the tweens of that target inside running sequences (the rest of the sequence
// plays on).

int KillAll(bool complete = false);
int Kill(const Object* target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillById(int id, bool complete = false);
int Complete(const Object* target);
int CompleteById(std::string_view id);
int CompleteById(int id);
int Pause(const Object* target);
int Play(const Object* target);
int PauseAll();
int PlayAll();
bool IsTweening(const Object* target);  // a running (not paused) tween of this target, nested ones included
int ActiveCount();                      // live top-level tweens and sequences
// Makes room for this many tweens and sequences at once, so a burst does not grow the lists mid-frame.
void SetCapacity(int tweens, int sequences);
void SetDefaultEase(Ease ease);
Ease DefaultEase();
// Reseeds the random source of shakes made afterwards (deterministic per seed). Each Engine starts seeded alike.
void SetRandomSeed(std::uint64_t seed);

// --- Template members -----------------------------------------------------------------------------------------

template <class Self>
template <class V>
Self& TweenHandle<Self>::From(V start) {
  if (auto c = Lock()) {
    if (auto* p = dynamic_cast<detail::PropertyCore<V>*>(c.get()))
      p->SetFrom(start);
    else
      detail::LogFromTypeMismatch();
  }
  return Me();
}

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace engine::tween
