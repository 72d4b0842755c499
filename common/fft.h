#pragma once
// In-place radix-2 complex FFT over a 1-based interleaved array, and the wrappers that
// take separate real and imaginary arrays.
//
// The transform array holds nn complex points: point k (0 to nn - 1) has its real part at
// index 2k + 1 and its imaginary part at index 2k + 2; index 0 is not used, so the array
// needs at least 2nn + 1 elements. The wrappers' re and im arrays hold point k at index
// k + 1 (index 0 unused) and go through a caller-owned work array, so a transform never
// allocates: the random engine passes its `FftWork`, the shock display its own 2049-value
// array (transforms of at most 1024 points).
//
// Sign convention: the forward transform uses the positive exponent,
//   X(k) = sum over n of x(n) * exp(+2 pi i n k / nn),
// and `InverseFFT` forms (1 / nn) * sum over k of X(k) * exp(-2 pi i n k / nn), so it
// undoes `ForwardFFT`. Values are stored as float; the twiddle recurrence and the
// butterfly products are computed in double.
//
// Spans start at element 0 of the caller's array. nn must be a power of two from 1 to
// 8192: 2nn is a 16-bit index, so nn above 16383 raises run-time error 6 (overflow) and
// any other nn that is not a power of two raises 5.
// An array too short for nn points raises 9, before anything is written.

#include <cstddef>
#include <span>

#include "common/run_time_error.h"

namespace qor8 {

// Transforms data (indexes 1 to 2nn) in place; direction +1 forward, -1 backward.
// No scaling.
void ComputeComplexFFT(std::span<float> data, int nn, int direction);

// Replaces (re, im), points 1 to nn, by their forward transform; no scaling.
void ForwardFFT(std::span<float> re, std::span<float> im, int nn, std::span<float> work);

// Replaces (re, im), points 1 to nn, by their backward transform divided by nn.
void InverseFFT(std::span<float> re, std::span<float> im, int nn, std::span<float> work);

// The whole of an array with lower bound 0 (VarArray or BoundedArray) as a span;
// raises 9 for an array that does not start at 0.
template <class Array>
std::span<float> SpanFromZero(Array& a) {
  if (a.Lower() != 0 || a.Upper() < 0) Raise(kErrSubscript);
  return std::span<float>(a.data(), static_cast<std::size_t>(a.Upper()) + 1);
}

}  // namespace qor8
