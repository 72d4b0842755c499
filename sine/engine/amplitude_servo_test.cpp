#include "sine/engine/amplitude_servo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class AmplitudeServoTest : public testing::SineEngineTest {
 protected:
  AmplitudeServoTest() {
    SetDefaultParameters(ctx);
    ctx.Params(kSineInterface) = 0;  // no counts come in: the tests set the responses
    ctx.state.run.ServoRunning = 1;
    ctx.state.run.SweepRunning = 1;
  }
};

TEST_F(AmplitudeServoTest, BaseSpeedByRateFrequencyAndSweep) {
  struct Case {
    float rate, hz, sweeping, speed;
  };
  const Case cases[] = {{1, 100, 1, 10}, {2, 100, 1, 18},  {3, 100, 1, 25},   {7, 100, 1, 25},
                        {1, 100, 0, 3.3f}, {3, 5, 0, 3.3f}, {2, 10, 1, 10.8f}, {2, 20, 1, 18}};
  for (const Case& c : cases) {
    ctx.Params(kSineServoRate) = c.rate;
    ctx.state.run.Frequency = c.hz;
    ctx.state.run.SweepRunning = c.sweeping;
    SetServoSpeed(ctx);
    EXPECT_NEAR(ctx.state.servo.ServoSpeed, c.speed, 1e-4) << c.rate << " " << c.hz << " " << c.sweeping;
  }
  ctx.state.servo.ReferenceLevel = 0.005f;
  SetServoSpeed(ctx);
  EXPECT_FLOAT_EQ(ctx.state.servo.ReferenceLevel, 0.02f);
}

TEST_F(AmplitudeServoTest, DriveFactorByControlError) {
  struct Case {
    float response, factor;
  };
  // Medium, sweeping, 100 Hz, reference 10 g, Average control on channel 1.
  const Case cases[] = {{9.5f, 1.019602f}, {0, 2.188f}, {20, 0.406f}, {9.8f, 1 + 0.033f * 18 * 0.66f * 0.33f * 0.02f},
                        {9.95f, 1 + 0.033f * 18 * 0.66f * 0.33f * 0.1f * 0.005f}};
  for (const Case& c : cases) {
    ctx.state.run.Frequency = 100;
    ctx.state.servo.ReferenceLevel = 10;
    ctx.state.servo.DriveLevel = 0.01f;
    SetServoSpeed(ctx);
    ctx.state.servo.ChannelReadings(1).Response = c.response;
    // Responses come in through the counts while the interface is the PCI card.
    ctx.Params(kSineInterface) = 1;
    ctx.board.ChannelScale(1) = 1000;
    ctx.state.servo.ChannelCounts(1) = static_cast<std::int16_t>(std::lround(c.response * 1000));
    UpdateResponsesAndDrive(ctx);
    EXPECT_NEAR(ctx.state.servo.DriveLevel / 0.01f, c.factor, 1e-4) << "response " << c.response;
  }
}

TEST_F(AmplitudeServoTest, ManualDemoAndNoControlChannel) {
  ctx.state.run.Frequency = 100;
  ctx.Params(kSineControlMode) = 1;  // Manual: 0.001 x reference x (1 + 0.066 x speed)
  ctx.state.servo.ReferenceLevel = 1;
  SetServoSpeed(ctx);
  UpdateResponsesAndDrive(ctx);
  EXPECT_NEAR(ctx.state.servo.DriveLevel, 0.002188f, 1e-6);

  ctx.Params(kSineControlMode) = 2;
  ctx.Params(SineControlChannelParam(1)) = 1;  // Average with no control channel
  ctx.state.servo.DriveLevel = 0.0005f;
  SetServoSpeed(ctx);
  UpdateResponsesAndDrive(ctx);
  EXPECT_EQ(ctx.state.servo.ControlLevel, 0.0f);
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0005f);  // left where Servo On put it

  ctx.Params(kSineControlMode) = 3;  // Extremal with none: control 0, error 1, drive rises
  SetServoSpeed(ctx);
  UpdateResponsesAndDrive(ctx);
  EXPECT_NEAR(ctx.state.servo.DriveLevel, 0.0005f * 2.188f, 1e-7);

  ctx.state.run.DemoMode = 1;  // demo: simulated shares and a drive of 0.001 x reference
  ctx.Params(kSineControlMode) = 2;
  ctx.Params(SineControlChannelParam(1)) = 2;
  ctx.state.servo.ReferenceLevel = 4;
  UpdateResponsesAndDrive(ctx);
  EXPECT_FLOAT_EQ(ctx.state.servo.ChannelReadings(2).Response, 3.6f);
  EXPECT_FLOAT_EQ(ctx.state.servo.ChannelReadings(16).Response, 1.2f);
  EXPECT_FLOAT_EQ(ctx.state.servo.DriveLevel, 0.004f);
  EXPECT_NEAR(ctx.state.servo.CompressionDb, 50 - 10 * std::log(ctx.state.servo.ChannelReadings(1).Smoothed), 1e-4);
}

// A rig too weak for the reference holds the drive at its full 1.0 for many passes; then the
// reference is lowered within its reach. Nothing wound up behind the limit: the first pass
// already takes the drive down from 1.0, and later passes settle at the drive the rig's gain gives.
TEST_F(AmplitudeServoTest, HeldAtFullDriveThenLoweredLeavesItAtOnce) {
  struct Case {
    const char* name;
    float mode, rate, sweeping;
    float lowered;  // the reference once lowered, g; at full drive the rig gives 8 g
  };
  const Case cases[] = {{"AverageMediumSweeping", 2, 2, 1, 4}, {"ExtremalFastHeld", 3, 3, 0, 6},
                        {"AverageSlowSweeping", 2, 1, 1, 2}};
  constexpr float kGPerDrive = 8;
  SineServo& servo = ctx.state.servo;
  for (const Case& c : cases) {
    ctx.Params(kSineControlMode) = c.mode;
    ctx.Params(kSineServoRate) = c.rate;
    ctx.state.run.SweepRunning = c.sweeping;
    ctx.state.run.Frequency = 100;
    servo.ReferenceLevel = 10;
    servo.DriveLevel = 0.1f;
    auto pass = [&] {
      SetServoSpeed(ctx);
      servo.ChannelReadings(1).Response = kGPerDrive * servo.DriveLevel;
      UpdateResponsesAndDrive(ctx);
      return servo.DriveLevel;
    };
    for (int n = 0; n < 200; ++n) pass();
    ASSERT_EQ(servo.DriveLevel, 1.0f) << c.name;
    servo.ReferenceLevel = c.lowered;
    const float reached = c.lowered / kGPerDrive;  // the drive the rig's gain gives
    EXPECT_LT(pass(), 1.0f) << c.name;
    for (int n = 0; n < 300; ++n) pass();
    EXPECT_NEAR(servo.DriveLevel, reached, 0.03f * reached) << c.name;
  }
}

TEST_F(AmplitudeServoTest, FloorsCapsAndDerivedLevels) {
  ctx.state.run.ServoRunning = 0;
  ctx.state.servo.DriveLevel = 0.0001f;
  ctx.state.run.Frequency = 100;
  UpdateResponsesAndDrive(ctx);
  EXPECT_EQ(ctx.state.servo.CompressionDb, 70.0f);  // 80.02 dB shown as 70
  EXPECT_EQ(ctx.state.servo.ChannelReadings(5).Smoothed, 0.01f);  // no signal reads 0.01
  EXPECT_EQ(ctx.state.servo.DisplayedLevel, 0.01f);
  ctx.state.servo.DriveLevel = 0.5f;
  UpdateResponsesAndDrive(ctx);
  EXPECT_NEAR(ctx.state.servo.CompressionDb, 6.02f, 0.01f);

  const float velocity = ctx.state.servo.Velocity, displacement = ctx.state.servo.Displacement;
  ctx.state.run.Frequency = 0;  // no frequency: velocity and displacement stay
  UpdateResponsesAndDrive(ctx);
  EXPECT_EQ(ctx.state.servo.Velocity, velocity);
  EXPECT_EQ(ctx.state.servo.Displacement, displacement);
  EXPECT_TRUE(std::isfinite(ctx.state.servo.DisplayedLevel));
}

TEST_F(AmplitudeServoTest, MovingAverageRampsAndSmoothingFollowsTheSweepState) {
  ctx.state.run.ServoRunning = 0;
  ctx.Params(kSineInterface) = 1;
  ctx.board.ChannelScale(1) = 1000;
  ctx.state.servo.ChannelCounts(1) = 2000;  // 2 g
  ctx.state.run.Frequency = 200;
  UpdateResponsesAndDrive(ctx);  // average over 20 slots, one written: 0.1; smoothed 0.33 x 0.1
  EXPECT_EQ(ctx.state.servo.AverageLength, 20);
  EXPECT_NEAR(ctx.state.servo.ChannelReadings(1).Smoothed, 0.033f, 1e-6);
  ctx.state.run.SweepRunning = 0;  // on hold above 100 Hz: 0.9 / 0.1
  UpdateResponsesAndDrive(ctx);
  EXPECT_NEAR(ctx.state.servo.ChannelReadings(1).Smoothed, 0.9f * 0.033f + 0.1f * 0.2f, 1e-6);
}

}  // namespace
}  // namespace qor8
