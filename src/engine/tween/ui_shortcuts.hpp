// Tween shortcuts for interface components (rectangles, opacity groups, images, sprites). They are templates
// over the component type, so they serve any type whose members take one of these forms (found at compile time):
//   anchored position  field `anchoredPosition` (Vec2), or AnchoredPosition() + SetAnchoredPosition(Vec2)
//   opacity            field `alpha` (float), or Alpha() + SetAlpha(float); otherwise the alpha of its colour
//   colour             field `color` (Color), or GetColor() + SetColor(Color)
//   fill               field `fillAmount` (float), or FillAmount() + SetFillAmount(float)
// A type with other names specialises the matching access struct next to its own definition, e.g.
//   template <> struct engine::tween::FillAccess<Bar> {
//     static float Get(Bar& b) { return b.Value(); }
//     static void Set(Bar& b, float v) { b.SetValue(v); } };
// The component is the tween's target: Kill(component) stops these tweens (KillTweensOn(node) in shortcuts.hpp
// stops those of a node and all its components), and they end silently when the component is destroyed.
#pragma once

#include <concepts>

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace engine::tween {

namespace detail {
template <class>
inline constexpr bool kNoAccess = false;

template <class T>
Object* TargetOf(T* component) {
  if constexpr (std::is_base_of_v<Object, T>)
    return component;
  else
    return nullptr;
}
}  // namespace detail

template <class T>
struct AnchoredPositionAccess {
  static Vec2 Get(T& t) {
    if constexpr (requires {
                    { t.anchoredPosition } -> std::convertible_to<Vec2>;
                  })
      return t.anchoredPosition;
    else if constexpr (requires {
                         { t.AnchoredPosition() } -> std::convertible_to<Vec2>;
                       })
      return t.AnchoredPosition();
    else
      static_assert(detail::kNoAccess<T>, "no anchored position: specialise engine::tween::AnchoredPositionAccess");
  }
  static void Set(T& t, Vec2 v) {
    if constexpr (requires { t.anchoredPosition = v; })
      t.anchoredPosition = v;
    else
      t.SetAnchoredPosition(v);
  }
};

template <class T>
struct ColorAccess {
  static Color Get(T& t) {
    if constexpr (requires {
                    { t.color } -> std::convertible_to<Color>;
                  })
      return t.color;
    else if constexpr (requires {
                         { t.GetColor() } -> std::convertible_to<Color>;
                       })
      return t.GetColor();
    else
      static_assert(detail::kNoAccess<T>, "no colour: specialise engine::tween::ColorAccess");
  }
  static void Set(T& t, Color v) {
    if constexpr (requires { t.color = v; })
      t.color = v;
    else
      t.SetColor(v);
  }
};

template <class T>
struct AlphaAccess {
  static float Get(T& t) {
    if constexpr (requires {
                    { t.alpha } -> std::convertible_to<float>;
                  })
      return t.alpha;
    else if constexpr (requires {
                         { t.Alpha() } -> std::convertible_to<float>;
                       })
      return t.Alpha();
    else
      return ColorAccess<T>::Get(t).a;
  }
  static void Set(T& t, float v) {
    if constexpr (requires { t.alpha = v; }) {
      t.alpha = v;
    } else if constexpr (requires { t.SetAlpha(v); }) {
      t.SetAlpha(v);
    } else {
      Color c = ColorAccess<T>::Get(t);
      c.a = v;
      ColorAccess<T>::Set(t, c);
    }
  }
};

template <class T>
struct FillAccess {
  static float Get(T& t) {
    if constexpr (requires {
                    { t.fillAmount } -> std::convertible_to<float>;
                  })
      return t.fillAmount;
    else if constexpr (requires {
                         { t.FillAmount() } -> std::convertible_to<float>;
                       })
      return t.FillAmount();
    else
      static_assert(detail::kNoAccess<T>, "no fill amount: specialise engine::tween::FillAccess");
  }
  static void Set(T& t, float v) {
    if constexpr (requires { t.fillAmount = v; })
      t.fillAmount = v;
    else
      t.SetFillAmount(v);
  }
};

// --- Anchored position

template <class T>
Tween AnchorPos(T* c, Vec2 end, float duration) {
  using A = AnchoredPositionAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](Vec2 v) { A::Set(*c, v); }, end, duration);
}

template <class T>
Tween AnchorPosX(T* c, float end, float duration) {
  using A = AnchoredPositionAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c).x; },
      [c](float x) {
        Vec2 p = A::Get(*c);
        p.x = x;
        A::Set(*c, p);
      },
      end, duration);
}

template <class T>
Tween AnchorPosY(T* c, float end, float duration) {
  using A = AnchoredPositionAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c).y; },
      [c](float y) {
        Vec2 p = A::Get(*c);
        p.y = y;
        A::Set(*c, p);
      },
      end, duration);
}

template <class T>
Tween JumpAnchorPos(T* c, Vec2 end, float power, int numJumps, float duration) {
  using A = AnchoredPositionAccess<T>;
  return JumpValue(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](Vec2 v) { A::Set(*c, v); }, end, power, numJumps, duration);
}

template <class T>
Tween PunchAnchorPos(T* c, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1) {
  using A = AnchoredPositionAccess<T>;
  return PunchValue(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](Vec2 v) { A::Set(*c, v); }, punch, duration, vibrato,
      elasticity);
}

template <class T>
Tween ShakeAnchorPos(T* c, float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true) {
  using A = AnchoredPositionAccess<T>;
  return ShakeValue(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](Vec2 v) { A::Set(*c, v); }, duration, strength, vibrato,
      randomness, fadeOut);
}

template <class T>
Tween ShakeAnchorPos(T* c, float duration, float strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true) {
  return ShakeAnchorPos(c, duration, Vec2{strength, strength}, vibrato, randomness, fadeOut);
}

// --- Opacity, colour, fill

template <class T>
Tween Fade(T* c, float endAlpha, float duration) {
  using A = AlphaAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](float v) { A::Set(*c, v); }, endAlpha, duration);
}

template <class T>
Tween ColorTo(T* c, Color end, float duration) {
  using A = ColorAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](Color v) { A::Set(*c, v); }, end, duration);
}

template <class T>
Tween FillAmount(T* c, float end, float duration) {
  using A = FillAccess<T>;
  return ToTarget(
      detail::TargetOf(c), [c] { return A::Get(*c); }, [c](float v) { A::Set(*c, v); }, end, duration);
}

}  // namespace engine::tween
