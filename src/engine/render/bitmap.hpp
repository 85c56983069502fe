// Drawing into RGBA bitmaps on the CPU (straight alpha), for pictures baked once at their exact output size and then
// copied to the screen pixel for pixel. Areas are in bitmap pixels and clipped to the bitmap. These write the pixels
// (no blending): the pieces of one picture never overlap.
#pragma once

#include "engine/core/math.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A transparent bitmap of this size.
Pixels MakeBitmap(int width, int height);
void FillBitmap(Pixels& target, const PixelRect& area, Color colour);
// Source pixels `from` resampled (bilinear, interpolated with premultiplied alpha so edges keep their colour) over
// `to`, each multiplied by tint. Samples never leave `from`, so neighbouring parts of a sheet do not bleed in.
void StretchBitmap(const Pixels& source, const PixelRect& from, Pixels& target, const PixelRect& to, Color tint);

}  // namespace engine
