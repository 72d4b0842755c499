#pragma once
// Time sources, behind a port so tests can fix them.

#include <cstdint>

namespace qor8 {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, with fraction; falls back to 0 at midnight.
  virtual double SecondsSinceMidnight() const = 0;
  // Today as a whole-day number (days since 30 December 1899).
  virtual std::int32_t Today() const = 0;
  // A free-running millisecond counter.
  virtual std::uint32_t Milliseconds() const = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform in [0, 1).
  virtual float Next() = 0;
};

}  // namespace qor8
