/*
 * Runs start-up, profile check and shutdown against simulated cards and recording dialogs. The
 * card tests reduce the call log to the calls that show the order of opening, set-up and closing,
 * and compare that with expected lines. The profile tests alter a few rows of the default profile,
 * run ValidateProfile, and check the boxes shown, the repaired limits and points, and the expected
 * peak level passed on to the gain choice. ValidateProfile changes both the profile and the sweep
 * limits, so the defaults are set again between cases.
 */
#include "sine/engine/hardware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using Lines = std::vector<std::string>;

class HardwareTest : public testing::SineEngineTest {
 protected:
  HardwareTest() { SetDefaultParameters(ctx); }

  // The log lines that show the start-up's shape: opens, port-B writes, latched registers,
  // arms, and the close-down calls.
  Lines Shape() const {
    Lines shape;
    for (const std::string& line : SimLog()) {
      // Field 0 is the call's name and, in a daqIOWrite line, field 3 is the port, with 1 for port
      // B; writes to other ports are left out.
      const auto f = testing::Fields(line);
      const bool portB = f[0] == "daqIOWrite" && f[3] == "1";
      if (f[0] == "daqOpen" || portB || f[0].rfind("REG", 0) == 0 || f[0] == "daqAdcArm" || f[0] == "daqClose" ||
          f[0] == "daqAdcDisarm" || f[0] == "daqAdcTransferStop" || f[0] == "daqDacWaveDisarm" ||
          (f[0] == "daqSetOption" && f[4] == "16387")) {
        shape.push_back(line);
      }
    }
    return shape;
  }
};

TEST_F(HardwareTest, StartsOneOrTwoCardsThenPortBCode) {
  struct Case {
    float channels;
    Lines shape;
  };
  // The first card's full set-up: open, option, port B, the three registers in the order
  // frequency, 8-bit, amplitude, and the input armed last.
  const Lines first{R"(daqOpen 0 "DaqBoard1K0")", "daqSetOption 0 1 1 16387 1", "daqIOWrite 0 1 1 0 1 171",
                    "REG16 0 40", "REG8 0 0", "REG24 0 0 0", "daqAdcArm 0"};
  Lines two{R"(daqOpen 0 "DaqBoard1K0")", R"(daqOpen 1 "DaqBoard1K1")"};
  // Both cards are opened before either is set up, so the first card's lines follow without its
  // own open.
  two.insert(two.end(), first.begin() + 1, first.end());
  // The first card's set-up took the word; the second gets what is left of it.
  for (const char* line : {"daqSetOption 1 1 1 16387 1", "daqIOWrite 1 1 1 0 1 171", "REG16 1 0", "REG8 1 0",
                           "REG24 1 0 0", "daqAdcArm 1"}) {
    two.push_back(line);
  }
  Lines one = first;
  // The port-B start-up code comes from WriteBoardStartupPort, after every card's set-up; it
  // replaces the 171 written during set-up with 3.
  one.push_back("daqIOWrite 0 1 1 0 1 3");
  two.push_back("daqIOWrite 0 1 1 0 1 3");
  two.push_back("daqIOWrite 1 1 1 0 1 3");
  const Case cases[] = {{1, one}, {2, two}};
  for (const Case& c : cases) {
    // A fresh simulation for each case, so that Shape holds no calls from the case before.
    UseSim();
    SetDefaultParameters(ctx);
    // Dropped here so that the check at the end sees only the calls StartHardware makes: one menu
    // refresh, with no second one from the set-up.
    view.calls.clear();
    ctx.Params(kSineActiveChannels) = c.channels;
    ctx.state.drive.FrequencyWord = 40;  // the set-up sends the oscillator word as it stands
    ctx.Params(kSineUpdateRate) = 35;
    StartHardware(ctx);
    WriteBoardStartupPort(ctx);
    EXPECT_EQ(Shape(), c.shape) << c.channels;
    EXPECT_EQ(ctx.board.BoardHandle, ctx.board.MasterHandle);
    EXPECT_EQ(ctx.board.PortBValue, 3);
    EXPECT_EQ(ctx.Params(kSineUpdateRate), 35.0f) << "the set-up replaced the update rate";
    EXPECT_EQ(ctx.board.GainCodes(0), 3);  // 20 g at 10 mV/g
    EXPECT_EQ(view.calls, Lines{"ShowActiveChannelMenus"});
  }
}

TEST_F(HardwareTest, DemoModeStopsAfterGainsAndWritesNoPort) {
  UseSim();
  // Demo mode still runs the acquisition constants, the profile check and the gains, but opens no
  // card, so the simulated log stays empty.
  ctx.state.run.DemoMode = 1;
  StartHardware(ctx);
  WriteBoardStartupPort(ctx);
  EXPECT_TRUE(SimLog().empty());
  EXPECT_EQ(view.calls, Lines{"ShowActiveChannelMenus"});  // the settings' channel count
  // A scale above 1 shows that the gains and scales were worked out even though no card was
  // opened.
  EXPECT_GT(ctx.board.ChannelScale(1), 1.0f);
  view.calls.clear();
  ctx.Params(kSineInterface) = 0;  // another interface: only the channel menus
  StartHardware(ctx);
  EXPECT_EQ(view.calls, Lines{"ShowActiveChannelMenus"});
}

TEST_F(HardwareTest, CloseBoardStopsAndClosesTheCard) {
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  StartHardware(ctx);
  CloseBoard(ctx);
  const Lines shape = Shape();
  // Start-up also logs calls that Shape keeps, so only the last five are compared. Their order
  // matters: the outputs and the input are stopped before the handle is closed.
  const Lines tail(shape.end() - 5, shape.end());
  EXPECT_EQ(tail, (Lines{"daqSetOption 0 1 1 16387 0", "daqDacWaveDisarm 0 0", "daqAdcDisarm 0", "daqAdcTransferStop 0",
                         "daqClose 0"}));
  EXPECT_EQ(ctx.board.BoardHandle, -1);
}

// Each finding is a box titled "Profile Check" that names the profile and the row and says what
// the check does about it.
TEST_F(HardwareTest, ProfileCheckMessagesAndRepairs) {
  const std::string initialLow =
      "jov.prf, row 1: The initial point (4 Hz) must be equal to or greater than the Lower Limit; it becomes 5 Hz.";
  const std::string initialHigh = "jov.prf, row 1: The initial point is greater than the Lower Limit: the Lower Limit "
                                  "will be changed to agree, from 5 Hz to ";
  const std::string illegal = "Illegal Frequency (";
  const std::string lastLow = "jov.prf, row 5: The last point is less than the Upper Limit; the Upper Limit will be "
                              "changed to agree, from 5000 Hz to 2000 Hz.";
  const std::string lowerStays = "jov.prf, row 1: The initial point (";
  // The end is the last row that rises above the row before it, not the highest frequency. With
  // rows 100, 0.5 and 0.7 Hz, row 3 rises above row 2, so the end is 0.7 Hz; the lower limit has
  // already moved up to 100 Hz, so the upper limit cannot follow down to 0.7.
  const std::string upperStays = "jov.prf, row 3: The last point (0.7 Hz) is less than the Upper Limit but not above "
                                 "the Lower Limit: the Upper Limit stays at 5000 Hz.";
  struct Case {
    const char* name;
    // Rows not listed keep the default profile's values, so a case that needs a shorter profile
    // sets its later rows to 0.
    std::vector<std::pair<int, float>> freqs;  // rows changed from the default profile
    // Kind 1 is displacement, 2 velocity and 3 acceleration; each is compared with its own system
    // limit.
    float kindRow1, levelRow1;
    Lines messages;  // each box's text, or its start where it ends in a value of the case
    float lower, upper, first;
  };
  // In "starts above the upper", row 1 at 6000 Hz cannot pull the lower limit up past 5000, so a
  // box says that it stays, and a second box brings the point down to 5000. On row 2 the first
  // point is still above the lower limit, but that box shows only once; the 7000 Hz row gives the
  // third. The end is then 5000 Hz, equal to the upper limit, so no further box follows.
  const Case cases[] = {
      {"starts below", {{1, 4}}, 1, 500, {initialLow}, 5, 5000, 5},
      {"starts above", {{1, 10}}, 1, 500, {initialHigh + "10 Hz."}, 10, 5000, 10},
      {"ends early", {{5, 2000}}, 1, 500, {lastLow}, 5, 2000, 5},
      {"two rows above",
       {{5, 6000}, {6, 7000}},
       1,
       500,
       {"jov.prf, row 5: " + illegal + "6000 Hz); the last point must be less than or equal to the upper limit: it "
                                       "becomes 5000 Hz.",
        "jov.prf, row 6: " + illegal + "7000 Hz); the last point must be less than or equal to the upper limit: it "
                                       "becomes 5000 Hz."},
       5,
       5000,
       5},
      // A limit that cannot follow the profile stays, inside its band and on its side, and its
      // box says so.
      {"starts above the upper", {{1, 6000}, {2, 7000}, {3, 0}, {4, 0}, {5, 0}}, 1, 500,
       {lowerStays, "jov.prf, row 1: " + illegal, "jov.prf, row 2: " + illegal}, 5, 5000, 5000},
      {"starts at 1e30", {{1, 1e30f}}, 1, 500,
       {lowerStays + "1E+30 Hz) is greater than the Lower Limit but not below the Upper Limit: the Lower Limit stays at "
                     "5 Hz.",
        "jov.prf, row 1: " + illegal},
       5, 5000, 5000},
      {"ends below its start", {{1, 100}, {2, 0.5f}, {3, 0.7f}, {4, 0}, {5, 0}}, 1, 500,
       {initialHigh + "100 Hz.", upperStays}, 100, 5000, 100},
      {"D above the limit", {}, 1, 1500,
       {"jov.prf, row 1: Test specified Displacement (1500) > System D Limit (1000); the profile is kept as it is."}, 5,
       5000, 5},
      {"V above the limit", {}, 2, 150,
       {"jov.prf, row 1: Test specified Velocity (150) > System V Limit (100); the profile is kept as it is."}, 5, 5000,
       5},
      {"A above the limit", {}, 3, 150,
       {"jov.prf, row 1: Test specified Acceleration (150) > System A Limit (100); the profile is kept as it is."}, 5,
       5000, 5},
  };
  for (const Case& c : cases) {
    // The case before may have moved the limits and rewritten rows, which would change the boxes
    // this one gets.
    SetDefaultParameters(ctx);
    ctx.state.profile.ProfileFileName = "jov.prf";
    dialogs.messages.clear();
    for (auto [row, hz] : c.freqs) ctx.state.profile.BreakpointFreq(row) = hz;
    ctx.state.profile.BreakpointKind(1) = c.kindRow1;
    ctx.state.profile.BreakpointLevel(1) = c.levelRow1;
    ValidateProfile(ctx);
    // Stops the test on a wrong count, since the loop below indexes the recorded boxes by the
    // expected ones.
    ASSERT_EQ(dialogs.messages.size(), c.messages.size()) << c.name;
    for (std::size_t k = 0; k < c.messages.size(); ++k) {
      // Compares only the start, as some expected texts break off before a value that belongs to
      // the case.
      EXPECT_TRUE(dialogs.messages[k].text.starts_with(c.messages[k])) << c.name << ": " << dialogs.messages[k].text;
      EXPECT_EQ(dialogs.messages[k].title, "Profile Check");
    }
    EXPECT_EQ(ctx.Params(kSineLowerLimit), c.lower) << c.name;
    EXPECT_EQ(ctx.Params(kSineUpperLimit), c.upper) << c.name;
    EXPECT_EQ(ctx.state.profile.BreakpointFreq(1), c.first) << c.name;
    EXPECT_EQ(ctx.state.profile.BreakpointLevel(1), c.levelRow1) << c.name;  // limit breaches are kept
  }
}

TEST_F(HardwareTest, ProfileOfMoreThan32PointsKeepsItsUpperLimit) {
  SineProfile& p = ctx.state.profile;
  for (int row = 1; row <= 40; ++row) {
    // Row 1 is at 5 Hz, equal to the lower limit, and row 40 at 8000 Hz. Row 32 is at 5120 Hz: a
    // check that ended there would take that for the profile's end and pull the upper limit down
    // to it.
    p.BreakpointFreq(row) = 5.0f * row * row;  // up to 8000 Hz
    p.BreakpointKind(row) = 3;
    p.BreakpointLevel(row) = 1;
  }
  ctx.Params(kSineUpperLimit) = 8000;
  ValidateProfile(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ctx.Params(kSineUpperLimit), 8000.0f);
  EXPECT_EQ(p.ProfileEndFrequency, 8000.0f);
}

TEST_F(HardwareTest, ExpectedPeakIsTheLargestDemandInGWithinTheLimits) {
  ValidateProfile(ctx);  // default: 10 and 20 g rows, and 100 mils at 62.6 Hz = 20.03 g
  // 62.6 x 62.6 x 100 / 19560 = 20.03 g, just above the 20 g rows, so the peak comes from the end
  // of a displacement segment and not from an acceleration row.
  EXPECT_NEAR(ctx.board.ExpectedPeakLevel, 62.6f * 62.6f * 100 / 19560, 1e-3);

  SetDefaultParameters(ctx);
  ctx.Params(kSineUnits) = 1;  // Metric: 196 m/s^2 is 20 g, not 196
  ctx.state.profile.BreakpointLevel(4) = 196.14f;
  ctx.state.profile.BreakpointLevel(5) = 196.14f;
  ctx.state.profile.BreakpointLevel(3) = 1;  // 1 mm pk-pk at 62.6 Hz = 7.9 g
  ctx.state.profile.BreakpointLevel(1) = 1;
  // 196.14 m/s^2 over 9.807 is 20.0 g, which exceeds the 7.9 g of the displacement row.
  ValidateProfile(ctx);
  EXPECT_NEAR(ctx.board.ExpectedPeakLevel, 20.0f, 0.01f);

  SetDefaultParameters(ctx);
  ctx.state.profile.BreakpointLevel(3) = 10;  // 2 g at 62.6 Hz
  ctx.state.profile.BreakpointKind(4) = 1;    // 40 mils from 62.6 Hz up to a 100 Hz limit
  ctx.state.profile.BreakpointLevel(4) = 40;
  ctx.state.profile.BreakpointKind(5) = 1;
  ctx.Params(kSineUpperLimit) = 100;
  // The last row moves to the new upper limit, so the displacement segment ends exactly there: 100
  // x 100 x 40 / 19560 = 20.45 g, against about 8 g at its 62.6 Hz end.
  ctx.state.profile.BreakpointFreq(5) = 100;
  ValidateProfile(ctx);
  EXPECT_NEAR(ctx.board.ExpectedPeakLevel, 100.0f * 100 * 40 / 19560, 1e-3);  // a D segment, above the 10 g A row
}

}  // namespace
}  // namespace qor8
