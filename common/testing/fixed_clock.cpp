#include "common/testing/fixed_clock.h"

#include <cmath>

namespace qor8 {

void FixedClock::Advance(std::uint32_t ms) {
  milliseconds_ += ms;  // unsigned: wraps like the counter it stands for
  double s = seconds_ + ms / 1000.0;
  const double days = std::floor(s / 86400.0);
  seconds_ = s - days * 86400.0;
  today_ += static_cast<std::int32_t>(days);
}

float ScriptedRandom::Next() {
  ++calls_;
  if (values_.empty()) return 0.0f;
  const float v = values_[next_];
  next_ = (next_ + 1) % values_.size();
  return v;
}

}  // namespace qor8
