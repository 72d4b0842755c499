#include "common/settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace qor8 {
namespace {

TEST(SettingHeldInRangeTest, KeepsTheRangeAndGivesTheDefaultForNaN) {
  const SettingDescriptor ranged{6, "range", 1.0f, true, SettingKind::kChoice, 0.0f, 4.0f, false};
  const SettingDescriptor open{2, "free", 3.0f, true, SettingKind::kValue, -kUnbounded, kUnbounded,
                               false};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { const SettingDescriptor* d; float in; float out; };
  for (const Case& c : {Case{&ranged, 2.0f, 2.0f}, Case{&ranged, 1e6f, 4.0f},
                        Case{&ranged, -1.0f, 0.0f}, Case{&ranged, inf, 4.0f},
                        Case{&ranged, nan, 1.0f}, Case{&open, 1e30f, 1e30f},
                        Case{&open, nan, 3.0f}}) {
    EXPECT_EQ(SettingHeldInRange(*c.d, c.in), c.out) << c.d->meaning << " " << c.in;
  }
}

}  // namespace
}  // namespace qor8
