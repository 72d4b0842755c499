/*
 * Pins the start values of the sine controller's settings and the way settings from a file are
 * held. One test runs SetDefaultParameters on the fixture's context and reads back the settings,
 * the profile and the run, servo and board state. The other two need no context: one walks the
 * descriptor table, the other passes bare settings arrays through HoldSineSettingsInRange.
 */
#include "sine/engine/sine_settings.h"

#include <gtest/gtest.h>

#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SineSettingsTest : public testing::SineEngineTest {};

TEST_F(SineSettingsTest, DefaultsSetTheSettingsTheProfileAndTheRunState) {
  // Set before the call, because the run's start date and time of day are stamped from this clock
  // and expected back below.
  clock.SetToday(45100);
  clock.SetSecondsSinceMidnight(3600.5);
  ctx.Params(200) = 7;  // not the program's: left alone
  SetDefaultParameters(ctx);
  struct Row {
    int index;
    float value;
  };
  const Row rows[] = {{0, 2},   {1, 5},   {2, 5000}, {3, 1},    {4, 3},    {5, 1},   {6, 2},  {8, 6},
                      {9, 10},  {108, 10}, {11, 1},  {78, 1},   {111, 0},  {118, 0}, {16, 10}, {20, 1},
                      {22, 0},  {28, 9},  {33, 200}, {34, 0.1f}, {43, 2},  {44, 1},  {47, 2},  {80, 1},
                      {121, 0}, {65, 1},  {66, 10},  {68, 0},   {88, 1000}, {89, 4000}, {90, 0}, {99, 1},
                      {120, 1}, {13, 2},  {35, 400}, {36, 0.1f}, {200, 7}};
  for (const Row& r : rows) EXPECT_EQ(ctx.Params(r.index), r.value) << "Params(" << r.index << ")";

  const SineProfile& p = ctx.state.profile;
  EXPECT_EQ(p.BreakpointFreq(3), 44.3f);
  EXPECT_EQ(p.BreakpointKind(1), 1.0f);
  EXPECT_EQ(p.BreakpointLevel(4), 20.0f);
  EXPECT_EQ(p.BreakpointFreq(6), 0.0f);
  // The abort column is filled to row 64, the last that carries levels, with the same 6 dB as
  // Params(8); row 65 shows that the fill stops there.
  EXPECT_EQ(p.BreakpointAbortDb(64), 6.0f);
  EXPECT_EQ(p.BreakpointAbortDb(65), 0.0f);
  EXPECT_EQ(p.CalibrationFactors(16), 1.0f);
  EXPECT_EQ(p.ProfileFileName, " DEFAULT PROFILE");

  const SineRun& run = ctx.state.run;
  EXPECT_EQ(run.Frequency, 5.0f);
  EXPECT_EQ(run.LoopsPerSecond, 10.0f);
  EXPECT_EQ(run.PassCounter, 1.0f);
  EXPECT_EQ(run.SweepDirection, 2.0f);
  EXPECT_EQ(run.RunStartDate, 45100);
  EXPECT_EQ(run.RunStartTimer, 3600.5);
  EXPECT_EQ(run.SavedPrinterOrientation, 1);
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0001f);
  EXPECT_EQ(ctx.state.servo.CompressionDb, 70.0f);
  EXPECT_EQ(ctx.state.servo.AverageLength, 5);
  EXPECT_EQ(ctx.board.PortBValue, 171);
}

TEST(SineSettingsTable, IndexesAscendAndDefaultsLieInTheirRanges) {
  // Below the first index, 0, so the strict comparison holds from the first entry on; it also
  // rejects a duplicate index.
  int previous = -1;
  for (const SettingDescriptor& d : SineSettings()) {
    EXPECT_GT(d.index, previous);
    previous = d.index;
    // A default loads as written: within its range, or a value the table itself corrects (a
    // current source of 0 is off).
    EXPECT_TRUE(SettingAsLoaded(SineSettings(), d.index, d.defaultValue).asWritten) << "index " << d.index;
  }
  EXPECT_EQ(FindSineSetting(66)->defaultValue, 10.0f);
  // 27 lies between used indexes, so the lookup must match exactly and not return a neighbour.
  EXPECT_EQ(FindSineSetting(27), nullptr);
}

// Limits a file gives are held to what their prompts take, and a lower limit not below the
// upper leaves no band to sweep: both limits take their start values.
TEST(SineSettingsHold, SweepLimitsKeepABandBetweenThem) {
  // A limit out of range is held first and the band judged after: 0 to 3 becomes 1 to 3, still a
  // band, so 3 stays. 100 to 100 has no band, and both limits go to 5 and 5000.
  struct Case {
    float lower, upper, heldLower, heldUpper;
  } cases[] = {{50, 400, 50, 400},   {1e30f, 20000, 5, 5000}, {1e30f, 9000, 5, 5000}, {400, 50, 5, 5000},
               {100, 100, 5, 5000}, {5, -1, 5, 5000},       {0, 3, 1, 3},           {1, -1e30f, 5, 5000}};
  for (const Case& c : cases) {
    ParamsArray params{};
    params(kSineLowerLimit) = c.lower;
    params(kSineUpperLimit) = c.upper;
    HoldSineSettingsInRange(params);
    EXPECT_EQ(params(kSineLowerLimit), c.heldLower) << c.lower << " to " << c.upper;
    EXPECT_EQ(params(kSineUpperLimit), c.heldUpper) << c.lower << " to " << c.upper;
  }
}

}  // namespace
}  // namespace qor8
