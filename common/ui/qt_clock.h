#pragma once
// The real time sources: the system clock and a seeded pseudo-random generator.

#include <cstdint>
#include <random>

#include "common/clock.h"

namespace qor8 {

class QtClock : public Clock {
 public:
  double SecondsSinceMidnight() const override;
  std::int32_t Today() const override;
  // Milliseconds of the monotonic clock (since the system started); wraps like a 32-bit
  // counter.
  std::uint32_t Milliseconds() const override;
};

// Uniform [0, 1) from a Mersenne twister seeded from the time of day.
class StdRandom : public RandomSource {
 public:
  StdRandom();
  explicit StdRandom(std::uint32_t seed) : engine_(seed) {}
  float Next() override;

 private:
  std::mt19937 engine_;
};

}  // namespace qor8
