// The hex arithmetic of the map tools: an axial grid (q along a row, r counting rows upward, s = −q − r) whose
// rows stand spacingY apart and are each shifted half of spacingX to the right of the row below.
//
//   HexToWorld(q, r) = ((q + r × 0.5) × spacingX, r × spacingY)
//   WorldToHex(x, y) = RoundAxial(x ÷ spacingX − (y ÷ spacingY) × 0.5, y ÷ spacingY)
//
// RoundAxial is cube rounding in double precision: each of q, r and s is rounded to the nearest integer, halves to
// the even neighbour; the coordinate that moved most is then recomputed from the other two (q when its change is
// strictly the largest, else r when its change exceeds that of s, else neither). Ties fall through to the later
// branches, so a point exactly between hexes settles the same way on every run.
#pragma once

#include <cstdint>

namespace Tarkamon::maps {

struct Axial {
  std::int32_t q = 0;
  std::int32_t r = 0;
  friend bool operator==(const Axial&, const Axial&) = default;
};

struct Point2 {
  double x = 0;
  double y = 0;
};

// The lowest value a spacing or radius may take; smaller settings are raised to it.
inline constexpr double kMinGridSetting = 0.1;
// √3: a regular hexagon of radius R is √3 × R wide across its flat sides.
inline constexpr double kSqrt3 = 1.7320508;

Axial RoundAxial(double q, double r);
Point2 AxialToPoint(std::int32_t q, std::int32_t r, double spacingX, double spacingY);
Axial PointToAxial(Point2 p, double spacingX, double spacingY);
// Hex steps between two cells.
std::int32_t AxialDistance(Axial a, Axial b);
// The scale that makes a picture `width` units wide as wide as a hex of this radius across its flat sides; 0 when
// the picture has no width to speak of (≤ 0.001).
double FitScale(double hexRadius, double width);

}  // namespace Tarkamon::maps
