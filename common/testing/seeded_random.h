#pragma once
// A seeded RandomSource for tests, benchmarks and fuzz targets of every controller.

#include <cstdint>

#include "common/clock.h"

namespace qor8::testing {

// A fixed-seed linear congruential generator: every run synthesises the same drive, with a
// period far longer than any drive source.
class SeededRandom : public RandomSource {
 public:
  float Next() override {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>((state_ >> 40) & 0xFFFFFF) / 16777216.0f;
  }

 private:
  std::uint64_t state_ = 1;
};

}  // namespace qor8::testing
