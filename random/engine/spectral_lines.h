#pragma once
// The lines setting and the analysis window.

#include "common/settings.h"
#include "random/engine/random_state.h"

namespace qor8 {

// Sets `LineCount`, `SpectrumLength` and `LineSpacing` from `Params`(68) (0 to 3: 200 to
// 1600 lines; any other value keeps them) and re-creates every per-line and per-sample
// array, all zero, at the present `SpectrumLength`. Callers rebuild their contents.
void ApplySpectralLines(SpectraAndAverages& spectra, const ParamsArray& params);

// Fills `WindowTable`(1) to (2N) with the window `Params`(3) selects (1 Hamming,
// 2 Hanning, 3 Rectangular, 4 Blackman; any other value gives zeros). Element 0 is left.
void BuildWindowTable(SpectraAndAverages& spectra, const ParamsArray& params);

// Adds up channel 1's time record and discards the sum: it has no effect. The
// re-initialisation calls it outside demo mode.
void SumTimeRecord(const SpectraAndAverages& spectra);

}  // namespace qor8
