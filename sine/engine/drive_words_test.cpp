/*
 * Sends frequency and amplitude words to a simulated card and checks them against the register
 * log, the words kept in the context and SweepDirection. The fixture starts one card with the
 * default settings, so a test begins with the amplitude word at 0 and the next amplitude send
 * exempt from resonance tracking.
 */
#include "sine/engine/drive_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sine/engine/hardware.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class DriveWordsTest : public testing::SineEngineTest {
 protected:
  DriveWordsTest() {
    UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
    SetDefaultParameters(ctx);
    StartHardware(ctx);
  }
  // Scans the whole log and keeps the latest match, so earlier writes, the start-up's included, do
  // not matter; empty when no line starts with `kind`.
  std::string LastRegister(const char* kind) const {
    std::string last;
    for (const std::string& line : Registers()) {
      if (line.rfind(kind, 0) == 0) last = line;
    }
    return last;
  }
};

TEST_F(DriveWordsTest, OscillatorWordsByFrequency) {
  struct Case {
    float hz;
    const char* reg;
    float remainder;
  };
  // 100 Hz x 8.192 = 819.2: the register takes 819 and 0.2 stays. 9000 Hz gives 73728, more than
  // 16 bits hold, so 65535 goes out and 8193 stays.
  const Case cases[] = {{100, "REG16 0 819", 0.2f}, {5000, "REG16 0 40960", 0},
                        {9000, "REG16 0 65535", 73728 - 65535}, {5, "REG16 0 40", 0.96f}};
  for (const Case& c : cases) {
    ctx.state.run.Frequency = c.hz;
    SetOscillatorFrequency(ctx);
    EXPECT_EQ(LastRegister("REG16"), c.reg) << c.hz;
    EXPECT_NEAR(ctx.state.drive.FrequencyWord, c.remainder, 1e-3) << c.hz;
  }
}

TEST_F(DriveWordsTest, AmplitudeWordsByDriveFraction) {
  struct Case {
    float drive;
    const char* reg;
  };
  // 0.0001 x 4000 = 0.4 rounds to word 0, and 0.0005 x 4000 gives 2.
  const Case cases[] = {{0.0001f, "REG24 0 0 0"}, {0.0005f, "REG24 0 0 2"}, {0.25f, "REG24 0 0 1000"},
                        {1, "REG24 0 0 4000"}};
  for (const Case& c : cases) {
    ctx.state.servo.DriveLevel = c.drive;
    SendDriveLevel(ctx);
    EXPECT_EQ(LastRegister("REG24"), c.reg) << c.drive;
    EXPECT_EQ(ctx.board.DacWordB, std::stoi(std::string(c.reg).substr(9))) << c.drive;
  }
}

TEST_F(DriveWordsTest, DemoModeAndOtherInterfacesWriteNothing) {
  // Start-up has already written to the log, so its size is compared rather than its being empty.
  const std::size_t before = SimLog().size();
  ctx.state.run.Frequency = 100;
  ctx.state.servo.DriveLevel = 0.5f;
  ctx.state.run.DemoMode = 1;
  SetOscillatorFrequency(ctx);
  SendDriveLevel(ctx);
  ctx.state.run.DemoMode = 0;
  ctx.Params(kSineInterface) = 0;
  SetOscillatorFrequency(ctx);
  SendDriveLevel(ctx);
  EXPECT_EQ(SimLog().size(), before);
}

TEST_F(DriveWordsTest, ResonanceTrackingTurnsTheSweepWhereTheDriveRose) {
  ctx.Params(kSineResonanceOn) = 1;
  ctx.state.run.Frequency = 1500;
  auto send = [&](int word) {
    ctx.state.servo.DriveLevel = word / 4000.0f;
    SendDriveLevel(ctx);
    return ctx.state.run.SweepDirection;
  };
  EXPECT_EQ(send(1200), 2.0f);  // first send after the card set-up: not tracked
  EXPECT_EQ(send(1201), 2.0f);  // a rise of 1
  EXPECT_EQ(send(1203), 1.0f);  // a rise of 2: down
  EXPECT_EQ(send(1205), 2.0f);
  ctx.state.run.Frequency = 900;  // outside the band
  EXPECT_EQ(send(1300), 2.0f);
  ctx.state.run.Frequency = 1500;
  ctx.state.run.SweepDirection = 3;  // another direction value stays
  EXPECT_EQ(send(1400), 3.0f);

  ctx.state.run.SweepDirection = 2;
  // Without the cleared flag, going from 0 to 1400 would count as a rise and turn the sweep.
  StartHardware(ctx);  // a card set-up clears the words: the next send is no rise
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_EQ(send(1400), 2.0f);
  EXPECT_EQ(send(1402), 1.0f);
}

}  // namespace
}  // namespace qor8
