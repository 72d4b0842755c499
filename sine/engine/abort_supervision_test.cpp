#include "sine/engine/abort_supervision.h"

#include <gtest/gtest.h>

#include <string>

#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class AbortSupervisionTest : public testing::SineEngineTest {
 protected:
  AbortSupervisionTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    ctx.Params(kSineControlMode) = 2;
    ctx.Params(37) = 20;
    ctx.Params(38) = 1;
    ctx.Params(kSineMaxDisplacement) = 4000;
    ctx.Params(kSineMaxVelocity) = 100;
    ctx.Params(kSineMaxAcceleration) = 50;
    ctx.state.profile.BreakpointAbortDb(1) = 6;  // band 0.5016 g to 1.9937 g at 1 g
  }
  // Servo on 40 s ago at 100 Hz, everything within limits at 1 g.
  void Healthy() {
    clock.SetSecondsSinceMidnight(1000);
    ctx.state.run.Frequency = 10;
    ServoOn(ctx);
    clock.SetSecondsSinceMidnight(1040);
    SineServo& s = ctx.state.servo;
    s.CompressionDb = 30;
    s.ControlLevel = 1;
    s.SmoothedControlLevel = 1;
    s.ReferenceLevel = s.SmoothedReference = 1;  // a steady frequency: the line is the reference
    s.Displacement = 10;
    s.Velocity = 1;
    dialogs.messages.clear();
  }
};

// A uniform abort limit of `db` over the whole profile, a steady line of `line` g and a smoothed
// control level of `level` g (its readings taken there, the system limits out of reach).
void UniformBand(SineContext& c, float db, float line, float level) {
  c.Params(8) = db;
  for (int row = 0; row <= kSineLevelRows; ++row) c.state.profile.BreakpointAbortDb(row) = db;
  SineServo& s = c.state.servo;
  s.ReferenceLevel = s.SmoothedReference = line;
  s.ControlLevel = s.SmoothedControlLevel = level;
  s.CompressionDb = 30;
  c.Params(kSineMaxAcceleration) = 50;
}

TEST_F(AbortSupervisionTest, EachCodeAndItsText) {
  struct Case {
    const char* what;
    void (*spoil)(SineContext&);
    float code;
    const char* text;
  };
  const Case cases[] = {
      {"healthy", [](SineContext&) {}, 0, ""},
      {"open loop", [](SineContext& c) { c.state.servo.CompressionDb = 0.99f; }, 1, " OPEN LOOP"},
      {"at the open-loop point", [](SineContext& c) { c.state.servo.CompressionDb = 1; }, 0, ""},
      {"displacement", [](SineContext& c) { c.state.servo.Displacement = 4001; }, 2,
       " Displacement> System D LIMIT  "},
      {"at the displacement limit", [](SineContext& c) { c.state.servo.Displacement = 4000; }, 0, ""},
      {"velocity", [](SineContext& c) { c.state.servo.Velocity = 101; }, 3, " Velocity > System V LIMIT  "},
      {"under-test", [](SineContext& c) { c.state.servo.SmoothedControlLevel = 0.5f; }, 4, " UNDER-TEST "},
      {"over-test", [](SineContext& c) { c.state.servo.SmoothedControlLevel = 1.995f; }, 5, " OVER-TEST "},
      {"inside the band", [](SineContext& c) { c.state.servo.SmoothedControlLevel = 1.99f; }, 0, ""},
      {"low gain",
       [](SineContext& c) {
         c.state.servo.CompressionDb = 19;
         c.state.servo.ReferenceLevel = c.state.servo.SmoothedReference = 0.2f;
         c.state.servo.ControlLevel = c.state.servo.SmoothedControlLevel = 0.2f;
       },
       6, " LOW GAIN  "},
      // The response of this pass's drive judges it, not the smoothed level that lags it: a drive
      // raised high in the band whose response the smoothing has not yet followed is sound.
      {"low gain smoothed only",
       [](SineContext& c) {
         c.state.servo.CompressionDb = 19;
         c.state.servo.ReferenceLevel = c.state.servo.SmoothedReference = 0.4f;
         c.state.servo.ControlLevel = 0.3f;
         c.state.servo.SmoothedControlLevel = 0.21f;
       },
       0, ""},
      {"acceleration", [](SineContext& c) { c.state.servo.SmoothedControlLevel = 51; }, 7,
       " Acceleration > System A LIMIT "},
      {"an acceleration limit a change of units took below 1",
       [](SineContext& c) {
         c.Params(kSineMaxAcceleration) = 0.102f;
         c.state.servo.SmoothedControlLevel = c.state.servo.ReferenceLevel = c.state.servo.SmoothedReference = 0.11f;
       },
       7, " Acceleration > System A LIMIT "},
      // Sweeping: the smoothed level's readings were taken where the line stood at 2 g; it is
      // judged against that line, not against the 1 g of the present frequency.
      {"over the present line, within its own",
       [](SineContext& c) {
         c.state.servo.SmoothedReference = 2;
         c.state.servo.SmoothedControlLevel = c.state.servo.ControlLevel = 3.9f;
       },
       0, ""},
      {"over its own line",
       [](SineContext& c) {
         c.state.servo.SmoothedReference = 2;
         c.state.servo.SmoothedControlLevel = 4;
       },
       5, " OVER-TEST "},
      {"under its own line", [](SineContext& c) { c.state.servo.SmoothedReference = 2.5f; }, 4, " UNDER-TEST "},
      // A level reads at least 0.01 g: under-test fires only where the line exceeds 0.01 g by
      // more than the limit (0.9948 g at 40 dB, 9.923 g at 60 dB); at 0 dB or less the least
      // deviation aborts.
      {"40 dB, at the floor under 0.99 g", [](SineContext& c) { UniformBand(c, 40, 0.99f, 0.01f); }, 0, ""},
      {"40 dB, at the floor under 1 g", [](SineContext& c) { UniformBand(c, 40, 1, 0.01f); }, 4, " UNDER-TEST "},
      {"60 dB, at the floor under 9.9 g", [](SineContext& c) { UniformBand(c, 60, 9.9f, 0.01f); }, 0, ""},
      {"60 dB, at the floor under 10 g", [](SineContext& c) { UniformBand(c, 60, 10, 0.01f); }, 4, " UNDER-TEST "},
      {"0 dB, on the line", [](SineContext& c) { UniformBand(c, 0, 1, 1); }, 0, ""},
      {"0 dB, just over", [](SineContext& c) { UniformBand(c, 0, 1, 1.001f); }, 5, " OVER-TEST "},
      {"-2 dB, on the line", [](SineContext& c) { UniformBand(c, -2, 1, 1); }, 4, " UNDER-TEST "},
      {"open loop before over-test",
       [](SineContext& c) {
         c.state.servo.CompressionDb = 0;
         c.state.servo.SmoothedControlLevel = 5;
       },
       1, " OPEN LOOP"},
  };
  for (const Case& c : cases) {
    Healthy();
    c.spoil(ctx);
    CheckAbortLimits(ctx);
    EXPECT_EQ(ctx.state.run.AbortCode, c.code) << c.what;
    if (c.code == 0) {
      EXPECT_TRUE(dialogs.messages.empty()) << c.what;
      EXPECT_EQ(ctx.state.run.ServoRunning, 1) << c.what;
      continue;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.messages[0].text, c.text);
    EXPECT_EQ(dialogs.messages[0].title, "");
    EXPECT_EQ(ctx.state.run.ServoRunning, 0) << c.what;
    EXPECT_EQ(ctx.state.run.TestInProgress, 0) << c.what;
    EXPECT_EQ(ReadFile("QorControl.dat").empty(), true);  // no mailbox here: nothing created
    CheckAbortLimits(ctx);  // one abort a test
    EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
    ctx.Params(kSineMaxAcceleration) = 50;
  }
}

TEST_F(AbortSupervisionTest, UnderTestWaitsThirtySecondsFromServoOnOrSweepStart) {
  Healthy();
  ctx.state.servo.SmoothedControlLevel = 0.1f;
  clock.SetSecondsSinceMidnight(1030);  // exactly 30 s
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
  SweepRun(ctx);  // a sweep start restarts the grace
  clock.SetSecondsSinceMidnight(1059);
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
  clock.SetSecondsSinceMidnight(1060.5);
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 4);
}

TEST_F(AbortSupervisionTest, UnitsConvertTheSystemLimits) {
  struct Case {
    float units, displacement, limit, code;
  };
  const Case cases[] = {
      {1, 4000, 100, 2},   // Metric: 101.6 mm against 100
      {0, 4000, 4000, 0},  // English: equal does not trip
      {2, 4000, 100, 2},   // Hybrid: millimetres too
      {2, 3000, 100, 0},
  };
  for (const Case& c : cases) {
    Healthy();
    ctx.Params(kSineUnits) = c.units;
    ctx.Params(kSineMaxDisplacement) = c.limit;
    ctx.Params(kSineMaxAcceleration) = 50;  // in g for English and Hybrid, m/s² for Metric
    ctx.state.servo.Displacement = c.displacement;
    ctx.state.servo.SmoothedControlLevel = 1.2f;
    ctx.state.servo.ReferenceLevel = ctx.state.servo.SmoothedReference = 1.2f;
    CheckAbortLimits(ctx);
    EXPECT_EQ(ctx.state.run.AbortCode, c.code) << c.units << " " << c.displacement;
  }
  Healthy();
  ctx.Params(kSineUnits) = 1;
  ctx.state.servo.SmoothedControlLevel = ctx.state.servo.ReferenceLevel = ctx.state.servo.SmoothedReference = 5.2f;  // 51 m/s²
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 7);
  Healthy();
  ctx.Params(kSineUnits) = 2;  // Hybrid: 5.2 g against 50 g
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
}

TEST_F(AbortSupervisionTest, ManualModeChecksOnlyTheSystemLimits) {
  Healthy();
  ctx.Params(kSineControlMode) = 1;
  ctx.state.servo.SmoothedControlLevel = 10;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
}

TEST_F(AbortSupervisionTest, ToleranceRowAndTheLowGainRepair) {
  SineProfile& p = ctx.state.profile;
  EXPECT_EQ(ToleranceRow(p, 5), 1);
  EXPECT_EQ(ToleranceRow(p, 20), 2);
  EXPECT_EQ(ToleranceRow(p, 4999), 4);
  EXPECT_EQ(ToleranceRow(p, 5000), 5);  // the last profile row
  EXPECT_EQ(ToleranceRow(p, 2), 5);
  for (int n = 1; n <= 100; ++n) p.BreakpointFreq(n) = static_cast<float>(n * 10);
  EXPECT_EQ(ToleranceRow(p, 995), 99);
  EXPECT_EQ(ToleranceRow(p, 1000), 100);
  // A tolerance of 0 reads as the abort setting; a trip point below 1 dB becomes 20.
  Healthy();
  ctx.state.profile.BreakpointAbortDb(1) = 0;
  ctx.state.profile.BreakpointFreq(2) = 20;
  ctx.Params(kSineAbortDb) = 6;
  ctx.Params(37) = 0.5f;
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
  EXPECT_EQ(ctx.Params(37), 20);
}

TEST_F(AbortSupervisionTest, TheCardHasTheMinimumDriveBeforeTheBox) {
  UseSim();
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  Healthy();
  ctx.state.servo.DriveLevel = 0.5f;
  ctx.state.servo.SmoothedControlLevel = 3;
  std::vector<std::string> registersAtBox;
  dialogs.onMessage = [&](const ShownMessageBox&) { registersAtBox = Registers(); };
  CheckAbortLimits(ctx);
  EXPECT_EQ(ctx.state.run.AbortCode, 5);
  ASSERT_FALSE(registersAtBox.empty());
  EXPECT_EQ(registersAtBox.back(), "REG24 0 0 0");  // amplitude word 0 on the card
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_EQ(registersAtBox, Registers());  // nothing sent after the box
}

}  // namespace
}  // namespace qor8
