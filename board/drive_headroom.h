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

// |8.688 x ln(drive / fullScale)|, at most 70 dB: 0 at (or above) full scale, 70 for a drive of 0
// or less or one that is no number.
inline float CompressionDb(double drive, double fullScale) {
  if (!(drive > 0.0) || !(fullScale > 0.0)) return kMostCompressionDb;
  const double db = std::fabs(8.688 * std::log(std::min(drive / fullScale, 1.0)));
  return static_cast<float>(std::min(db, static_cast<double>(kMostCompressionDb)));
}

// The open-loop trip point `tripDb` (dB of compression): the drive has come closer to full scale
// than that, so the servo has no reserve left to close the loop.
inline bool OpenLoopTripped(float compressionDb, float tripDb) { return compressionDb < tripDb; }

}  // namespace qor8
