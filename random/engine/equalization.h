#pragma once
// The control spectrum and the equalization of the drive spectrum against the reference.

#include "random/engine/random_context.h"

namespace qor8 {

// The control spectrum from the averaged spectra of the control channels: their mean in
// Average mode, their largest value per line in Extremal mode.
void ComputeControlSpectrum(RandomContext& ctx);

// Corrects the shape of the drive spectrum by the error between the reference and the
// control spectrum (both scaled to the reference sum), smooths it on schedule, and corrects
// the sine-on-random tone amplitudes while "Sine-On-Random" is checked.
void EqualizeDriveSpectrum(RandomContext& ctx);

// "Clear Drive Spectrum": the drive spectrum back to the reference with a fixed tilt.
void ResetDriveSpectrum(RandomContext& ctx);

}  // namespace qor8
