#pragma once
// Coordinates handed to a surface are held finite: a far-off or undefined value (the logarithm
// of a level at or below 0, an overflowing ratio) becomes a distance the picture clips anyway.

#include <algorithm>
#include <cmath>

namespace qor8 {

inline constexpr double kFarOffTwips = 1.0e7;  // far beyond any picture

inline double Clipped(double twips) {
  if (std::isnan(twips)) return kFarOffTwips;
  return std::clamp(twips, -kFarOffTwips, kFarOffTwips);
}

}  // namespace qor8
