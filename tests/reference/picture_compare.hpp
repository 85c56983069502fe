// Holding a rendered screen against its reference picture. Two pixels differ when any channel (R, G, B or A) is
// apart by more than the channel tolerance; two pictures match when they have the same size and no more than the
// allowed count of pixels differ. The difference picture shows the reference faded to grey with every differing
// pixel in full red, so a shifted label reads as a red outline of itself.
#pragma once

#include <string>

#include "engine/render/pixels.hpp"

namespace reference_pictures {

struct Tolerance {
  int channel = 16;          // of 255, per channel
  int differingPixels = 40;  // of the 518,400 pixels at 540 × 960
};

struct Comparison {
  bool sameSize = false;
  int differing = 0;  // pixels beyond the channel tolerance
  int largestChannelGap = 0;
  bool Matches(const Tolerance& tolerance) const { return sameSize && differing <= tolerance.differingPixels; }
  std::string Describe() const;
};

Comparison Compare(const engine::Pixels& reference, const engine::Pixels& actual, const Tolerance& tolerance);
// Of the reference's size; empty when the sizes differ.
engine::Pixels DifferencePicture(const engine::Pixels& reference, const engine::Pixels& actual,
                                 const Tolerance& tolerance);

}  // namespace reference_pictures
