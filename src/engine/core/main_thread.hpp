// The queue through which other threads hand work to the main loop. Post is thread-safe; the loop runs the posted
// work at the start of each frame, in the order it was posted. A loop that has nothing to draw waits in WaitForWork,
// which returns as soon as work is posted.
#pragma once

#include <cassert>
#include <chrono>
#include <functional>

// Debug builds stop at a call made off the main thread, naming the rule broken. `what` is a string literal.
#define ENGINE_ASSERT_MAIN_THREAD(what)                                                                      \
  assert(::engine::main_thread::IsMainThread() &&                                                          \
         what " happen on the main thread only: other threads hand work over with engine::main_thread::Post")

namespace engine::main_thread {

void Post(std::function<void()> work);
// Runs everything posted so far; returns how many ran. Called by the loop (and by tests that pump by hand).
int Drain();
// Drops everything posted so far without running it; returns how many were dropped. A new engine calls it: work
// posted for an earlier engine (a late reply of one that is gone) must not run against the new one.
int Discard();
bool IsMainThread();
// Makes the calling thread the main thread (the loop's thread; set when an Engine is created).
void BindToCurrentThread();
// Blocks until work is waiting or the deadline passed; true when work is waiting.
bool WaitForWork(std::chrono::steady_clock::time_point deadline);
bool HasWork();
// Called (on the posting thread) after every Post, so a loop blocked elsewhere (in the window system's event wait)
// can be woken; nullptr removes it. The hook must be thread-safe.
void SetWakeHook(void (*hook)());

}  // namespace engine::main_thread
