#pragma once
// One pass of the random controller's closed loop: acquisition and spectra, the equalization
// at every eighth average, the sweep steps, and the synthesis of one eighth of the output
// buffer that the card plays without pause.

#include "random/engine/random_context.h"

namespace qor8 {

// Output words per buffer (L): the output length the acquisition gives the card.
inline constexpr int kDriveOutputLength = kRandomAcquisition.OutputLength;

// One control pass (update tick while a test runs; eight in a row at re-initialisation).
void RunControlPass(RandomContext& ctx);

// The FIR taps from the drive spectrum: the inverse transform of the drive spectrum mirrored
// about N - 1/2, normalised to a peak of 240000. An all-zero spectrum leaves the taps as they
// were. Uses `FftRe`, `FftIm` and `FftWork`.
void BuildDriveImpulseResponse(RandomContext& ctx);

// Fresh noise into `SourceBuffer`, or the field data under field-data replication.
void RefillDriveSource(RandomContext& ctx);

// Filters, scales and writes segment s (0 to 7) into the output buffer: the two steps below.
void SynthesizeDriveSegment(RandomContext& ctx, int segment);
// The source through the taps into segment s of `DriveSignal`.
void FilterDriveSegment(RandomContext& ctx, int segment);
// Segment s of `DriveSignal` normalised, faded and clipped, written into the output buffer.
void WriteDriveSegment(RandomContext& ctx, int segment);

}  // namespace qor8
