// Two-dimensional Perlin noise: smooth pseudo-random values in [0, 1] (about 0.5 on average) that change gradually
// with x and y; the same point always gives the same value, and whole-number points give exactly 0.5.
#pragma once

namespace engine::device {

float PerlinNoise(float x, float y);

}  // namespace engine::device
