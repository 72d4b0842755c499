/*
 * Sizes the spectral arrays for the chosen number of lines and tabulates the analysis window. Both
 * functions look their setting up by exact float comparison and share `SpectrumLength`: the first
 * sets it, the second fills 2N samples by it. Resizing also empties `WindowTable`, so the window
 * has to be built again after each `ApplySpectralLines`.
 */
#include "random/engine/spectral_lines.h"

#include <cmath>
#include <cstdint>

#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

struct LinesRow {
  float setting;
  std::int16_t lineCount;
  std::int16_t spectrumLength;
  float lineSpacing;  // 1280 / 2N
};

constexpr LinesRow kLinesRows[] = {
    {0, 200, 256, 2.5f},
    {1, 400, 512, 1.25f},
    {2, 800, 1024, 0.625f},
    {3, 1600, 2048, 0.3125f},
};

// Each row adds up to 1, which puts the peak at 1: there the a1 cosine is -1 and the a2 cosine is
// 1, so Blackman gives 0.42 + 0.5 + 0.08.
struct WindowRow {
  float setting;
  double a0, a1, a2;
};

constexpr WindowRow kWindowRows[] = {
    {1, 0.54, 0.46, 0},     // Hamming
    {2, 0.5, 0.5, 0},       // Hanning
    {3, 1, 0, 0},           // Rectangular
    {4, 0.42, 0.5, 0.08},   // Blackman
};


}  // namespace

void ApplySpectralLines(SpectraAndAverages& s, const ParamsArray& params) {
  for (const LinesRow& row : kLinesRows) {
    if (params(kParamLines) == row.setting) {
      s.LineCount = row.lineCount;
      s.SpectrumLength = row.spectrumLength;
      s.LineSpacing = row.lineSpacing;
    }
  }
  // Read from the state, not the row: a setting that matches no row, such as 1.5, still resizes at
  // the previous length.
  const int n = s.SpectrumLength;
  s.ReferenceSpectrum.Resize(0, n);
  s.ControlSpectrum.Resize(0, n);
  s.DriveSpectrum.Resize(0, n);
  s.ErrorSpectrum.Resize(0, n);
  s.BaseReference.Resize(0, n);
  s.AbortTolerance.Resize(0, n);
  s.BaseTolerance.Resize(0, n);
  s.FftRe.Resize(0, 2 * n);
  s.FftIm.Resize(0, 2 * n);
  for (int k = 1; k <= 16; ++k) s.ChannelSpectrumSums(k).Resize(0, n);
  for (int k = 1; k <= 16; ++k) s.ChannelWaveforms(k).Resize(0, 2 * n);
  s.FftWork.Resize(0, 4 * n);
  s.WindowTable.Resize(0, 2 * n);
}

void BuildWindowTable(SpectraAndAverages& s, const ParamsArray& params) {
  double a0 = 0, a1 = 0, a2 = 0;
  for (const WindowRow& row : kWindowRows) {
    if (params(kParamWindow) == row.setting) {
      a0 = row.a0;
      a1 = row.a1;
      a2 = row.a2;
    }
  }
  const int n = s.SpectrumLength;
  for (int i = 1; i <= 2 * n; ++i) {
    // Two full periods across the block of 2N samples: the divisor is N.
    const double w = a0 - a1 * std::cos(6.28318 * i / n) + a2 * std::cos(12.56636 * i / n);
    s.WindowTable(i) = static_cast<float>(w);
  }
}

void SumTimeRecord(const SpectraAndAverages&) {}

}  // namespace qor8
