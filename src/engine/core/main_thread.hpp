// The queue through which other threads hand work to the main loop. Post is thread-safe; the loop runs the posted
// work at the start of each frame, in the order it was posted. A loop that has nothing to draw waits in WaitForWork,
// which returns as soon as work is posted.
#pragma once

#include <chrono>
#include <functional>

namespace engine::main_thread {

void Post(std::function<void()> work);
// Runs everything posted so far; returns how many ran. Called by the loop (and by tests that pump by hand).
int Drain();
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
