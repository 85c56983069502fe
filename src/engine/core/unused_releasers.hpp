// Caches that keep what scenes use (pictures) register a releaser here. ReleaseUnusedCached, called when a scene
// that ends an excursion (the menu, after the tutorial or a match) is built and drawn, asks each to drop what
// nothing outside it holds any more, so a finished scene's pictures do not stay for the rest of the run.
// Main loop only.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Drops what the cache no longer needs; returns how many entries it dropped.
using UnusedReleaser = std::function<std::size_t()>;

void AddUnusedReleaser(UnusedReleaser releaser);
// Runs every releaser, again while a pass dropped something (one cache's entries may hold another's: a dropped
// slice frees the picture it was cut from); returns the entries dropped in all.
std::size_t ReleaseUnusedCached();

}  // namespace engine
