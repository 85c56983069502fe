// Pictures rasterised ahead of the scene that needs them. While a scene is built and draws its first frame, the
// picture caches note every picture they are asked for (with a way to make it that may run on any thread); when that
// scene is loaded again (`StartFor`, called as the load begins), the noted pictures the caches no longer hold are
// rasterised on worker threads while the previous scene still shows, and the caches take the finished pixels
// (`Take`) instead of rasterising on the main thread. A picture still being made when it is asked for is waited for,
// so the result is the same whether or not the work finished in time. Results nobody took are dropped once the scene
// has drawn its first frames. Main loop only, but for the rasterising itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/render/pixels.hpp"

namespace engine::raster_ahead {

// Thread-safe: reads only what it captured. Nothing when the picture cannot be made (the cache logs and remembers).
using Rasterise = std::function<std::optional<Pixels>()>;
// Main thread: whether the cache still holds the picture, so making it again ahead would be wasted.
using Held = std::function<bool()>;

// Whether requests are being noted now (the active scene's first frames, or collecting): callers skip making the
// functions otherwise.
bool Recording();
// Inside StartFor's `requests`: the caches only note what they are asked for, and make and keep nothing (a picture
// function called there gives missing sprites, to be thrown away).
bool Collecting();
// A cache was asked for `key` (a cache's own key, prefixed so caches do not collide).
void Note(const std::string& key, Rasterise rasterise, Held held);
// The pixels made ahead for `key`, waiting for them if they are still being made; nothing when none were started.
// The outer optional: whether ahead work existed; the inner: its result.
std::optional<std::optional<Pixels>> Take(const std::string& key);
// Starts making, off the main thread, what `scene` asked for on its last build and what `requests` asks for (the
// scene's known pictures, for a first build that has no record), of that what the caches no longer hold. Returns how
// many pictures were started.
int StartFor(const std::string& scene, const std::function<void()>& requests = {});

struct Figures {
  // Pictures: started ahead; taken from a worker (waited: before it was done); made on the main thread because no
  // worker had begun them when asked for; dropped untaken.
  std::int64_t started = 0, taken = 0, waited = 0, madeHere = 0, dropped = 0;
};
Figures Counts();
// Forgets every record and result (tests).
void Reset();

}  // namespace engine::raster_ahead
