/*
 * Picks conversion factors by exact match on a units code and applies one to a stored value; a
 * code or pair that matches no case gets the structs' default factors of 1.
 */
#include "common/unit_factors.h"

#include <algorithm>
#include <limits>

namespace qor8 {
namespace {

constexpr int kEnglish = 0, kMetric = 1, kHybrid = 2;

constexpr float Single(double factor) { return static_cast<float>(factor); }

}  // namespace

LimitUnitFactors SystemLimitFactors(float units) {
  // The braces here run accel, disp, vel, while those of FactorsForUnitChange run acceleration,
  // velocity, displacement.
  if (units == 1.0f) return LimitUnitFactors{kGToMs2, kMilToMm, kIpsToCms};
  if (units == 2.0f) return LimitUnitFactors{1, kMilToMm, kIpsToCms};
  return LimitUnitFactors{};
}

UnitChangeFactors FactorsForUnitChange(int from, int to) {
  const float gToMs2 = Single(kGToMs2), ms2ToG = Single(kMs2ToG);
  const float ipsToCms = Single(kIpsToCms), cmsToIps = Single(kCmsToIps);
  const float milToMm = Single(kMilToMm), mmToMil = Single(kMmToMil);
  if (to == kMetric && from == kEnglish) return {gToMs2, ipsToCms, milToMm};
  if (to == kMetric && from == kHybrid) return {gToMs2, 1, 1};
  if (to == kEnglish && from == kMetric) return {ms2ToG, cmsToIps, mmToMil};
  if (to == kEnglish && from == kHybrid) return {1, cmsToIps, mmToMil};
  if (to == kHybrid && from == kEnglish) return {1, ipsToCms, milToMm};
  if (to == kHybrid && from == kMetric) return {ms2ToG, 1, 1};
  return {};
}

float ConvertedValue(float value, float factor) {
  constexpr float kGreatest = std::numeric_limits<float>::max();
  // A product too large for a float becomes an infinity, which the clamp brings back: 3e38 times
  // 9.807 gives about 3.4e38.
  return std::clamp(value * factor, -kGreatest, kGreatest);
}

}  // namespace qor8
