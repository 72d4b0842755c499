#pragma once
// Checked arithmetic: where the programs rely on a run-time error (logarithm of zero,
// division by zero, a whole number out of range) the code goes through these.

#include <cmath>
#include <cstdint>

#include "common/run_time_error.h"

namespace qor8 {

// Natural logarithm; raises 5 for a value that is not positive.
inline double CheckedLog(double x) {
  if (!(x > 0.0)) Raise(kErrInvalidCall);
  return std::log(x);
}

// a / b; raises 11 when b is zero.
inline double CheckedDivide(double a, double b) {
  if (b == 0.0) Raise(kErrDivisionByZero);
  return a / b;
}

// Conversion to a 16-bit Integer: nearest, halves to even; raises 6 out of range or on NaN.
inline std::int16_t CInt(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(kErrOverflow);
  return static_cast<std::int16_t>(r);
}

// Conversion to a 32-bit Long: nearest, halves to even; raises 6 out of range or on NaN.
inline std::int32_t CLng(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(kErrOverflow);
  return static_cast<std::int32_t>(r);
}

// The largest whole number not above x.
inline double Int(double x) { return std::floor(x); }

// A value that may be stored in a Single: raises 6 when it is out of the float range.
inline float CSng(double x) {
  if (std::isfinite(x) && std::fabs(x) > 3.4028234663852886e38) Raise(kErrOverflow);
  return static_cast<float>(x);
}

// A computed value stored as a Single: a value that is not finite or does not fit raises
// error 6, so it never reaches a spectrum or a file.
inline float ToSingle(double x) {
  if (!std::isfinite(x)) Raise(kErrOverflow);
  return CSng(x);
}

}  // namespace qor8
