/*
 * Runs SettingHeldInRange over lists of cases, each pairing a descriptor with an input and the
 * exact float expected. The first test takes plain values with finite and with infinite ends; the
 * second takes descriptors with a rule for one side, and settings that hold whole codes. The
 * descriptor's text and the input are streamed into the check, so a failure tells which case it
 * was.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace qor8 {
namespace {

TEST(SettingHeldInRangeTest, KeepsTheRangeAndGivesTheDefaultForNaN) {
  const SettingDescriptor ranged{4, "ratio", 1.0f, true, SettingKind::kValue, 0.0f, 4.0f, false};
  const SettingDescriptor open{2, "free", 3.0f, true, SettingKind::kValue, -kUnbounded, kUnbounded,
                               false};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { const SettingDescriptor* d; float in; float out; };
  // The default, 1, differs from both ends, 0 and 4, so the NaN case proves that the default was
  // taken and not an end.
  for (const Case& c : {Case{&ranged, 2.0f, 2.0f}, Case{&ranged, 1e6f, 4.0f},
                        Case{&ranged, -1.0f, 0.0f}, Case{&ranged, inf, 4.0f},
                        Case{&ranged, nan, 1.0f}, Case{&open, 1e30f, 1e30f},
                        Case{&open, nan, 3.0f}}) {
    EXPECT_EQ(SettingHeldInRange(*c.d, c.in), c.out) << c.d->meaning << " " << c.in;
  }
}

// The meanings a descriptor gives values beyond its range, and codes: a choice, switch or
// selection code beyond its range gets its default (the nearest end would be another meaning).
TEST(SettingHeldInRangeTest, OutsideTheRangeAValueIsHeldBecomesItsCorrectionOrIsKept) {
  const SettingDescriptor corrected{66, "divisor", 10.0f, true, SettingKind::kValue, 0.1f, kUnbounded, false,
                                    Becomes(10.0f)};
  // The empty braces fill `below`, so the keeping rule lands on `above`: 99 stands although it
  // exceeds 20, while 0 is held at 1.
  const SettingDescriptor kept{8, "limit", 6.0f, true, SettingKind::kValue, 1.0f, 20.0f, false, {},
                               kKeptAsItStands};
  const SettingDescriptor code{22, "units", 0.0f, true, SettingKind::kChoice, 0.0f, 2.0f, true};
  const SettingDescriptor zoom{51, "zoom", 3.0f, true, SettingKind::kChoice, 1.0f, 4.0f, false, Becomes(3.0f)};
  const SettingDescriptor remote{30, "mailbox", 0.0f, true, SettingKind::kSwitch, 0.0f, 1.0f, true};
  const SettingDescriptor source{11, "current source", 1.0f, true, SettingKind::kSelection, 1.0f, 2.0f, true};
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { const SettingDescriptor* d; float in; float out; };
  // Zoom reaches 3 in two ways: 0 by its Becomes rule, 9 by the default given to a code over the
  // range. Units of 1.5 lie inside the range but are no whole code, so they give the default 0.
  for (const Case& c : {Case{&corrected, 0.0f, 10.0f}, Case{&corrected, -3.0f, 10.0f},
                        Case{&corrected, -inf, 10.0f}, Case{&corrected, 0.1f, 0.1f},
                        Case{&corrected, 1e30f, 1e30f}, Case{&kept, 99.0f, 99.0f},
                        Case{&kept, inf, 20.0f}, Case{&kept, 0.0f, 1.0f}, Case{&code, 1.5f, 0.0f},
                        Case{&code, 2.0f, 2.0f}, Case{&code, 1e30f, 0.0f}, Case{&code, 3.0f, 0.0f},
                        Case{&code, inf, 0.0f}, Case{&code, -0.5f, 0.0f}, Case{&zoom, 0.0f, 3.0f},
                        Case{&zoom, 9.0f, 3.0f}, Case{&zoom, 4.0f, 4.0f}, Case{&remote, 1e30f, 0.0f},
                        Case{&remote, -1.0f, 0.0f}, Case{&remote, 1.0f, 1.0f}, Case{&source, 0.0f, 1.0f},
                        Case{&source, 1e30f, 1.0f}}) {
    EXPECT_EQ(SettingHeldInRange(*c.d, c.in), c.out) << c.d->meaning << " " << c.in;
  }
}

}  // namespace
}  // namespace qor8
