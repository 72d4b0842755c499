#pragma once
// The response history of a test: one fixed block of single-precision values by point 0 to 900
// and series 0 to 20 (series 1 frequency, 2 to 9 channels 1 to 8, 10 drive, 11 reference,
// 13 to 20 channels 9 to 16). Servo On clears it, the live plot fills it, the export reads it.

#include <array>
#include <cstdint>

namespace qor8 {

inline constexpr int kHistoryLastPoint = 900;
inline constexpr int kHistoryLastSeries = 20;

struct ResponseHistory {
  // Element (point + 901 x series); out-of-range indexes are the caller's fault.
  float& At(int point, int series) { return values[static_cast<std::size_t>(point + 901 * series)]; }
  float At(int point, int series) const { return values[static_cast<std::size_t>(point + 901 * series)]; }

  std::array<float, (kHistoryLastPoint + 1) * (kHistoryLastSeries + 1)> values{};
  std::int16_t StoredPointCount = 1;  // the point number the next stored point gets
  float LastStoredFrequency = 0;
};

}  // namespace qor8
