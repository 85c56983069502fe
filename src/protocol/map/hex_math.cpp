/*
 * Converts between axial cells and plane points: PointToAxial undoes AxialToPoint, then lets
 * RoundAxial choose the cell.
 */
#include "protocol/map/hex_math.hpp"

#include <cmath>
#include <cstdlib>

namespace Tarkamon::maps {
namespace {

// Round half to even, whatever the current rounding mode.
double RoundHalfEven(double v) {
  double floor = std::floor(v);
  double diff = v - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  // Reached only on an exact half: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace

Axial RoundAxial(double q, double r) {
  double s = -q - r;
  double rq = RoundHalfEven(q), rr = RoundHalfEven(r), rs = RoundHalfEven(s);
  double dq = std::abs(rq - q), dr = std::abs(rr - r), ds = std::abs(rs - s);
  // Separate rounding can break q + r + s = 0. For (0.4, 0.4), s is -0.8 and the rounded values
  // are 0, 0, -1; r moved more than s, so it becomes 1.
  if (dq > dr && dq > ds)
    rq = -rr - rs;
  else if (dr > ds)
    rr = -rq - rs;
  return {static_cast<std::int32_t>(rq), static_cast<std::int32_t>(rr)};
}

Point2 AxialToPoint(std::int32_t q, std::int32_t r, double spacingX, double spacingY) {
  return {(q + r * 0.5) * spacingX, r * spacingY};
}

Axial PointToAxial(Point2 p, double spacingX, double spacingY) {
  double rf = p.y / spacingY;
  double qf = p.x / spacingX - rf * 0.5;
  return RoundAxial(qf, rf);
}

std::int32_t AxialDistance(Axial a, Axial b) {
  std::int32_t dq = a.q - b.q, dr = a.r - b.r;
  // A difference of (2, -1) gives (2 + 1 + 1) / 2 = 2 steps.
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

double FitScale(double hexRadius, double width) {
  if (width <= 0.001) return 0;
  return hexRadius * kSqrt3 / width;
}

}  // namespace Tarkamon::maps
