/*
 * Compares two RGBA pictures pixel by pixel and can draw where they differ. Both public functions
 * check the sizes first, then use the same Gap and the same threshold, so the red pixels of the
 * drawing are the ones Compare counts.
 */
#include "picture_compare.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace reference_pictures {
namespace {

// Takes the largest channel difference, not the sum: (10, 20, 30, 255) against (12, 20, 25, 255)
// gives 5. The index counts pixels, not bytes.
int Gap(const engine::Pixels& a, const engine::Pixels& b, size_t pixel) {
  int gap = 0;
  for (size_t c = 0; c < 4; ++c) gap = std::max(gap, std::abs(int(a.rgba[pixel * 4 + c]) - int(b.rgba[pixel * 4 + c])));
  return gap;
}

bool SameSize(const engine::Pixels& a, const engine::Pixels& b) {
  // The byte count must also fit the dimensions, or the loops over width times height would read
  // past the buffer.
  return a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
         a.rgba.size() == size_t(a.width) * size_t(a.height) * 4;
}

}  // namespace

std::string Comparison::Describe() const {
  if (!sameSize) return "the pictures differ in size";
  return std::to_string(differing) + " pixel(s) differ beyond the channel tolerance; the largest channel gap is " +
         std::to_string(largestChannelGap);
}

Comparison Compare(const engine::Pixels& reference, const engine::Pixels& actual, const Tolerance& tolerance) {
  Comparison result;
  result.sameSize = SameSize(reference, actual);
  if (!result.sameSize) return result;
  const size_t pixels = size_t(reference.width) * size_t(reference.height);
  for (size_t i = 0; i < pixels; ++i) {
    const int gap = Gap(reference, actual, i);
    result.largestChannelGap = std::max(result.largestChannelGap, gap);
    // A gap equal to the tolerance still passes: with 16 allowed, 17 is the first that counts.
    if (gap > tolerance.channel) ++result.differing;
  }
  return result;
}

engine::Pixels DifferencePicture(const engine::Pixels& reference, const engine::Pixels& actual,
                                 const Tolerance& tolerance) {
  engine::Pixels out;
  if (!SameSize(reference, actual)) return out;
  out.width = reference.width;
  out.height = reference.height;
  out.rgba.resize(reference.rgba.size());
  const size_t pixels = size_t(reference.width) * size_t(reference.height);
  for (size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = &out.rgba[i * 4];
    if (Gap(reference, actual, i) > tolerance.channel) {
      p[0] = 255, p[1] = 0, p[2] = 0;
    } else {
      const std::uint8_t* r = &reference.rgba[i * 4];
      const int grey = (r[0] * 3 + r[1] * 6 + r[2]) / 10;
      // Squeezes grey into 160 to 255; pure red has grey 76 and becomes 188.
      p[0] = p[1] = p[2] = std::uint8_t(160 + grey * 95 / 255);
    }
    p[3] = 255;
  }
  return out;
}

}  // namespace reference_pictures
