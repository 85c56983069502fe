// The queue through which other threads hand work to the main loop. Post is thread-safe; the loop runs the posted
// work at the start of each frame, in the order it was posted.
#pragma once

#include <functional>

namespace engine::main_thread {

void Post(std::function<void()> work);
// Runs everything posted so far; returns how many ran. Called by the loop (and by tests that pump by hand).
int Drain();
bool IsMainThread();
// Makes the calling thread the main thread (the loop's thread; set when an Engine is created).
void BindToCurrentThread();

}  // namespace engine::main_thread
