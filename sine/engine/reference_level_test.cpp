#include "sine/engine/reference_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class ReferenceLevelTest : public testing::SineEngineTest {
 protected:
  ReferenceLevelTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.ServoRunning = 1;
  }
  float ReferenceAt(float hz) {
    ctx.state.run.Frequency = hz;
    ComputeReferenceLevel(ctx);
    return ctx.state.servo.ReferenceLevel;
  }
  // A one-segment profile from 10 to 1000 Hz of `kind` and `level` (slope in row 101).
  void OneSegment(float kind, float level, float slope = 0) {
    SineProfile& p = ctx.state.profile;
    p.BreakpointFreq.Fill(0);
    p.BreakpointFreq(1) = 10;
    p.BreakpointFreq(2) = 1000;
    p.BreakpointKind(1) = kind;
    p.BreakpointLevel(1) = level;
    p.BreakpointLevel(101) = slope;
    ctx.Params(kSineUpperLimit) = 1000;
  }
};

TEST_F(ReferenceLevelTest, DefaultProfileInEnglishUnits) {
  EXPECT_NEAR(ReferenceAt(10), 2.5562f, 1e-4);
  EXPECT_FLOAT_EQ(ReferenceAt(30), 10.0f);
  EXPECT_EQ(ctx.state.servo.SegmentKind, 3.0f);
  EXPECT_NEAR(ReferenceAt(50), 12.781f, 1e-3);
  EXPECT_EQ(ctx.state.servo.SegmentKind, 1.0f);
  EXPECT_FLOAT_EQ(ReferenceAt(5000), 20.0f);  // at the upper limit: the segment from 5000 Hz
  ctx.state.servo.LevelFactor = 0.5f;
  EXPECT_FLOAT_EQ(ReferenceAt(30), 5.0f);
}

TEST_F(ReferenceLevelTest, EachKindInEachUnitSystem) {
  struct Case {
    float kind, level, units, hz, g;
  };
  const Case cases[] = {
      {1, 100, 0, 100, 100 * 100 * 100 / 19560.0f}, {1, 2.54f, 1, 100, 100 * 100 * 2.54f / 496},
      {1, 2.54f, 2, 100, 100 * 100 * 2.54f / 496},   {2, 10, 0, 100, 100 * 10 / 61.45f},
      {2, 25.4f, 1, 100, 100 * 25.4f / 156},         {2, 25.4f, 2, 100, 100 * 25.4f / 156},
      {3, 5, 0, 100, 5},                             {3, 49.035f, 1, 100, 5},
      {3, 5, 2, 100, 5},                             {4, 1, 0, 20, 1.9956f},
      {4, 9.807f, 1, 20, 0.102f * 9.807f * 1.9956f}, {4, 1, 2, 20, 1.9956f},
      // Units a file left out of range convert neither way, as Hybrid.
      {1, 2.54f, 1e30f, 100, 100 * 100 * 2.54f / 496}, {1, 2.54f, NAN, 100, 100 * 100 * 2.54f / 496},
      {1, 2.54f, 0.5f, 100, 100 * 100 * 2.54f / 496},  {3, 5, -1e30f, 100, 5},
  };
  for (const Case& c : cases) {
    OneSegment(c.kind, c.level, 6);
    ctx.Params(kSineUnits) = c.units;
    EXPECT_NEAR(ReferenceAt(c.hz), c.g, c.g * 1e-4) << "kind " << c.kind << " units " << c.units;
  }
}

TEST_F(ReferenceLevelTest, WhatLeavesTheReferenceAlone) {
  EXPECT_FLOAT_EQ(ReferenceAt(30), 10.0f);
  EXPECT_FLOAT_EQ(ReferenceAt(4), 10.0f);  // below the first point: no segment
  ctx.state.profile.BreakpointLevel(2) = 0;  // a level-0 segment is skipped
  EXPECT_FLOAT_EQ(ReferenceAt(30), 10.0f);
  ctx.state.profile.BreakpointKind(2) = 7;
  ctx.state.profile.BreakpointLevel(2) = 3;  // an unknown kind yields nothing
  EXPECT_FLOAT_EQ(ReferenceAt(30), 10.0f);
  ctx.Params(kSineControlMode) = 1;  // Manual: the reference is the operator's
  ctx.state.servo.ReferenceLevel = 1;
  EXPECT_FLOAT_EQ(ReferenceAt(50), 1.0f);
  ctx.Params(kSineControlMode) = 2;
  ctx.state.run.ServoRunning = 0;  // servo off: 0.01 inside the profile
  EXPECT_FLOAT_EQ(ReferenceAt(50), 0.01f);
}

}  // namespace
}  // namespace qor8
