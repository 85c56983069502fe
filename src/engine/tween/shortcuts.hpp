// Tweens of a node's transform. The node is each tween's target: Kill(node) stops them, and they end silently
// when the node is destroyed. Positions: Move* work in world space, LocalMove* in the parent's space.
// Rotations are plain degrees about the screen axis (counter-clockwise, no wrapping: 0 → 360 is a full turn).
#pragma once

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace engine {
class Node;
}

namespace engine::tween {

Tween Move(Node* node, Vec3 end, float duration);
Tween MoveX(Node* node, float end, float duration);
Tween MoveY(Node* node, float end, float duration);
Tween LocalMove(Node* node, Vec3 end, float duration);
Tween LocalMoveX(Node* node, float end, float duration);
Tween LocalMoveY(Node* node, float end, float duration);

Tween Rotate(Node* node, float endDegrees, float duration);  // world rotation
Tween LocalRotate(Node* node, float endDegrees, float duration);

Tween Scale(Node* node, Vec3 end, float duration);
Tween Scale(Node* node, float uniform, float duration);  // x and y to uniform, z to uniform too
Tween ScaleX(Node* node, float end, float duration);
Tween ScaleY(Node* node, float end, float duration);

// World / local position: a straight move to end plus numJumps arcs of height power (up is +y).
Tween Jump(Node* node, Vec3 end, float power, int numJumps, float duration);
Tween LocalJump(Node* node, Vec3 end, float power, int numJumps, float duration);

// Local position / local scale / local rotation, back to exactly where they started.
Tween PunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Node* node, float punchDegrees, float duration, int vibrato = 10, float elasticity = 1);

// Local position / local scale (x, y) / local rotation, within strength, back to exactly where they started.
Tween ShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakePosition(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeRotation(Node* node, float duration, float strengthDegrees, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

// Kills the tweens of the node and of each of its components (not of its children).
int KillTweensOn(Node* node, bool complete = false);

}  // namespace engine::tween
