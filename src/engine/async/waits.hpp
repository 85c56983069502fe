// Waits on the frame clock. Each returns an eagerly started Task<void>: the wait begins at the call, and awaiting
// the task suspends until it is over. Resumption happens in the frame's Coroutines stage (WaitEndOfFrame: in its
// EndOfFrame stage). A wait made while the Coroutines stage runs is first looked at in the next frame.
//
// They need a running Engine: without one the task fails with std::logic_error. Destroying the task (or the
// coroutine awaiting it) cancels the wait; destroying the Engine drops every pending wait without resuming it.
#pragma once

#include <functional>

#include "engine/async/task.hpp"

namespace engine {

// Game time (scaled by Time::TimeScale): resumes in the first frame whose game time is at least the start's
// plus `seconds`. The start is the game time of the frame in which the wait was made.
Task<void> WaitSeconds(double seconds);
// Real time since start-up (Time::RealtimeSinceStartup, unaffected by the time scale; virtual in tests).
Task<void> WaitRealSeconds(double seconds);
// Resumes in the next frame.
Task<void> NextFrame();
// Resumes at the end of the current frame (after deferred destruction and scene loads), or of the next frame
// when made outside a frame or during the end of a frame.
Task<void> WaitEndOfFrame();
// Completes at once when pred() already holds; otherwise pred is checked once per frame. A predicate that
// throws fails the wait with its exception.
Task<void> WaitUntil(std::function<bool()> pred);
Task<void> WaitWhile(std::function<bool()> pred);

}  // namespace engine
