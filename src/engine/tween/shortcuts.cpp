#include "engine/tween/shortcuts.hpp"

#include "engine/core/node.hpp"

namespace engine::tween {

Tween Move(Node* n, Vec3 end, float duration) {
  return ToTarget(
      n, [n] { return n->WorldPosition(); }, [n](Vec3 v) { n->SetWorldPosition(v); }, end, duration);
}

Tween MoveX(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->WorldPosition().x; },
      [n](float x) {
        Vec3 p = n->WorldPosition();
        p.x = x;
        n->SetWorldPosition(p);
      },
      end, duration);
}

Tween MoveY(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->WorldPosition().y; },
      [n](float y) {
        Vec3 p = n->WorldPosition();
        p.y = y;
        n->SetWorldPosition(p);
      },
      end, duration);
}

Tween LocalMove(Node* n, Vec3 end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localPosition; }, [n](Vec3 v) { n->transform.localPosition = v; }, end, duration);
}

Tween LocalMoveX(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localPosition.x; }, [n](float v) { n->transform.localPosition.x = v; }, end,
      duration);
}

Tween LocalMoveY(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localPosition.y; }, [n](float v) { n->transform.localPosition.y = v; }, end,
      duration);
}

Tween Rotate(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->WorldRotationZ(); },
      [n](float world) {
        const float parentRotation = n->WorldRotationZ() - n->transform.localRotationZ;
        n->transform.localRotationZ = world - parentRotation;
      },
      end, duration);
}

Tween LocalRotate(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localRotationZ; }, [n](float v) { n->transform.localRotationZ = v; }, end, duration);
}

Tween Scale(Node* n, Vec3 end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localScale; }, [n](Vec3 v) { n->transform.localScale = v; }, end, duration);
}

Tween Scale(Node* n, float uniform, float duration) { return Scale(n, Vec3{uniform, uniform, uniform}, duration); }

Tween ScaleX(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localScale.x; }, [n](float v) { n->transform.localScale.x = v; }, end, duration);
}

Tween ScaleY(Node* n, float end, float duration) {
  return ToTarget(
      n, [n] { return n->transform.localScale.y; }, [n](float v) { n->transform.localScale.y = v; }, end, duration);
}

Tween Jump(Node* n, Vec3 end, float power, int numJumps, float duration) {
  return JumpValue(
      n, [n] { return n->WorldPosition(); }, [n](Vec3 v) { n->SetWorldPosition(v); }, end, power, numJumps, duration);
}

Tween LocalJump(Node* n, Vec3 end, float power, int numJumps, float duration) {
  return JumpValue(
      n, [n] { return n->transform.localPosition; }, [n](Vec3 v) { n->transform.localPosition = v; }, end, power,
      numJumps, duration);
}

Tween PunchPosition(Node* n, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchValue(
      n, [n] { return n->transform.localPosition; }, [n](Vec3 v) { n->transform.localPosition = v; }, punch, duration,
      vibrato, elasticity);
}

Tween PunchScale(Node* n, Vec3 punch, float duration, int vibrato, float elasticity) {
  return PunchValue(
      n, [n] { return n->transform.localScale; }, [n](Vec3 v) { n->transform.localScale = v; }, punch, duration,
      vibrato, elasticity);
}

Tween PunchRotation(Node* n, float punch, float duration, int vibrato, float elasticity) {
  return PunchValue(
      n, [n] { return n->transform.localRotationZ; }, [n](float v) { n->transform.localRotationZ = v; }, punch,
      duration, vibrato, elasticity);
}

Tween ShakePosition(Node* n, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeValue(
      n, [n] { return n->transform.localPosition; }, [n](Vec3 v) { n->transform.localPosition = v; }, duration,
      strength, vibrato, randomness, fadeOut);
}

Tween ShakePosition(Node* n, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakePosition(n, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween ShakeScale(Node* n, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeValue(
      n, [n] { return n->transform.localScale; }, [n](Vec3 v) { n->transform.localScale = v; }, duration, strength,
      vibrato, randomness, fadeOut);
}

Tween ShakeScale(Node* n, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(n, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween ShakeRotation(Node* n, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeValue(
      n, [n] { return n->transform.localRotationZ; }, [n](float v) { n->transform.localRotationZ = v; }, duration,
      strength, vibrato, randomness, fadeOut);
}

int KillTweensOn(Node* n, bool complete) {
  if (!n) return 0;
  int count = Kill(n, complete);
  for (const auto& c : n->Components()) count += Kill(c.get(), complete);
  return count;
}

}  // namespace engine::tween
