#pragma once
// A symmetric FIR filter of 2N - 1 taps, h(|m|) for m from -(N - 1) to N - 1, applied by fast
// convolution (overlap-save on real transforms in double precision). The taps' spectrum is
// kept and made again only when the taps change. Space for the largest block is made at
// construction: filtering never allocates.

#include <vector>

#include "common/real_fft.h"

namespace qor8 {

class SymmetricFir {
 public:
  // Blocks whose output and reach, count + 2N - 2 samples, fit in maxTransform samples.
  explicit SymmetricFir(int maxTransform = 8192);

  // out[i] = gain * (sum over m of source[centre + i + m] * taps[|m|]) rounded to float, i from
  // 0 to count - 1: reads source[centre - (N - 1)] to source[centre + count - 1 + N - 1].
  // Returns false, writing nothing, when the block does not fit the transform (or N or count
  // is below 1).
  bool Filter(const float* source, int centre, int count, const float* taps, int tapCount, double gain,
              float* out);

 private:
  void MakeTapSpectrum(const float* taps, int tapCount);

  RealFft fft_;
  std::vector<float> taps_;        // the taps the spectrum was made from
  int tapCount_ = 0;
  int tapTransform_ = 0;           // the transform size it was made for
  std::vector<double> tapGain_;    // the spectrum of the taps: real, as they are symmetric
  std::vector<double> block_;
  std::vector<ComplexBin> bins_;
};

}  // namespace qor8
