#pragma once
// Clock and RandomSource doubles for tests: time and chance fixed by the test.

#include <cstdint>
#include <vector>

#include "common/clock.h"

namespace qor8 {

class FixedClock : public Clock {
 public:
  double SecondsSinceMidnight() const override { return seconds_; }
  std::int32_t Today() const override { return today_; }
  std::uint32_t Milliseconds() const override { return milliseconds_; }

  void SetSecondsSinceMidnight(double seconds) { seconds_ = seconds; }
  void SetToday(std::int32_t day) { today_ = day; }
  void SetMilliseconds(std::uint32_t ms) { milliseconds_ = ms; }

  // Moves all three on by `ms`: the millisecond counter wraps as a 32-bit counter does, the
  // time of day falls back to 0 at midnight and the day goes on.
  void Advance(std::uint32_t ms);

 private:
  double seconds_ = 0;
  std::int32_t today_ = 45000;  // 15 March 2023
  std::uint32_t milliseconds_ = 0;
};

// Returns the given values in turn, starting again after the last; 0 when given none.
class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<float> values) : values_(std::move(values)) {}
  void SetValues(std::vector<float> values) {
    values_ = std::move(values);
    next_ = 0;
  }
  float Next() override;
  std::size_t Calls() const { return calls_; }

 private:
  std::vector<float> values_;
  std::size_t next_ = 0;
  std::size_t calls_ = 0;
};

}  // namespace qor8
