#pragma once
// A drive against its full scale, one rule for the three controllers: how far below full drive
// it stands (its compression in dB, which the COMP gauges show) and the open-loop trip on it.
// Each caller gives the drive and the full scale in the same units: the attenuator word against
// kFullDriveWord, a level that the board multiplies into the word against that level's full
// scale, a fraction against 1.

#include <algorithm>
#include <cmath>

namespace qor8 {

// The drive attenuator word of full drive on the PCI card.
inline constexpr double kFullDriveWord = 4000.0;

// The compression shown when the drive is off or its distance is larger.
inline constexpr float kMostCompressionDb = 70.0f;

// How far below full scale a drive stands, |8.688 x ln(drive / fullScale)| dB with no cap: 0 at
// (or above) full scale, infinite for a drive of 0 or less or one that is no number.
inline double DbBelowFullScale(double drive, double fullScale) {
  if (!(drive > 0.0) || !(fullScale > 0.0)) return HUGE_VAL;
  return std::fabs(8.688 * std::log(std::min(drive / fullScale, 1.0)));
}

// DbBelowFullScale at most 70 dB: 70 for a drive of 0 or less or one that is no number.
inline float CompressionDb(double drive, double fullScale) {
  return static_cast<float>(std::min(DbBelowFullScale(drive, fullScale), static_cast<double>(kMostCompressionDb)));
}

// The open-loop trip point `tripDb` (dB of compression): the drive has come closer to full scale
// than that, so the servo has no reserve left to close the loop.
inline bool OpenLoopTripped(float compressionDb, float tripDb) { return compressionDb < tripDb; }

// The greatest trip point (dB of compression, open loop or low gain) a drive lets through: the
// compression the checks read of it, cut to hundredths, so that figure, named in a prompt and
// stored as a Single, never trips on that drive. The largest drive a start sends before the rig's
// answer reaches the servo bounds every trip point: a greater one trips on it, whatever the rig,
// and every start aborts.
inline double HighestTripPointDb(double drive, double fullScale) {
  return std::floor(static_cast<double>(CompressionDb(drive, fullScale)) * 100.0) / 100.0;
}

}  // namespace qor8
