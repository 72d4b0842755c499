// Qor8Mok's response readouts on the simulated card: each pulse of a sequence shows at once, and
// after a change of units, which draws the test profile, the ACC., VEL. and DISP. cells, the
// large readout and the printed page still show the last pulse's response, the same pulse in
// every unit system.

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/testing/case_names.h"
#include "common/testing/recording_report_printer.h"
#include "shock/display/shock_screen.h"
#include "shock/report/report_text.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

// The number after "= " in a cell, or the whole text of the large readout.
double Number(const std::string& text) {
  const std::size_t at = text.find("= ");
  return std::stod(at == std::string::npos ? text : text.substr(at + 2));
}

struct UnitsCase {
  const char* name;
  const char* item;
  // The readouts per g, in/s and mil of a peak (DISP. is peak-to-peak), and the least step of
  // each pattern (ACC., VEL., DISP., large readout).
  double accel, velocity, displacement;
  double accelStep, velocityStep, displacementStep, largeStep;
};

class ShockUnitsReadoutTest : public testing::ShockProgramTest,
                              public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(ShockUnitsReadoutTest, CellsAndPageShowTheLastPulseInTheUnitsChosen) {
  const UnitsCase& c = GetParam();
  UseSimCard();
  WriteDefaultProfile({.pulses = 2});
  Launch();
  EqualizeThroughMailbox();
  PostAndPoll(3);
  Repeat();
  ASSERT_GT(Ctx().state.peaks.LastPulse.Accel, 0);
  EXPECT_NEAR(Number(Window().Caption("lblAccBottom")), Ctx().state.peaks.LastPulse.Accel, 0.006)
      << "the first pulse of the sequence";
  Repeat();
  ASSERT_FALSE(Window().Checked("mnuRunStart")) << "the sequence did not end";
  const PeakSet pulse = Ctx().state.peaks.LastPulse;
  // The reference differs from the response by more than the cells' last digit.
  ASSERT_GT(std::fabs(Ctx().state.peaks.Reference.Accel - pulse.Accel), 0.02);

  // Through the other two unit systems to the case's, so each change draws the test profile.
  for (const char* item : {"mnuSystemUnitsMetric", "mnuSystemUnitsHybrid", "mnuSystemUnitsEnglish"}) {
    if (std::string(item) != c.item) Window().findChild<QAction*>(item)->trigger();
  }
  Window().findChild<QAction*>(c.item)->trigger();
  ASSERT_TRUE(Window().Checked(c.item));
  ASSERT_EQ(Ctx().state.plot.PlotTitle, " TEST PROFILE ");

  const std::string acc = Window().Caption("lblAccBottom"), vel = Window().Caption("lblVel");
  const std::string disp = Window().Caption("lblDisp");
  EXPECT_NEAR(Number(acc), pulse.Accel * c.accel, c.accelStep) << acc;
  EXPECT_NEAR(Number(vel), pulse.Velocity * c.velocity, c.velocityStep) << vel;
  EXPECT_NEAR(Number(disp), 2 * pulse.Displacement * c.displacement, c.displacementStep) << disp;
  EXPECT_NEAR(Number(Window().Caption("LblAcc")), pulse.Accel * c.accel, c.largeStep);

  // The printed page says what the screen says.
  testing::RecordingReportPrinter printer;
  PrintReportText(Ctx(), Screen().State(), printer.Page());
  const auto& calls = printer.page.Calls();
  for (const std::string& cell : {acc, vel, disp}) {
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.rfind("PRINT ", 0) == 0 && call.ends_with(" " + cell);
    })) << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Units, ShockUnitsReadoutTest,
    ::testing::Values(
        UnitsCase{"English", "mnuSystemUnitsEnglish", 1, 1, 1, 0.006, 0.006, 0.06, 0.06},
        UnitsCase{"Metric", "mnuSystemUnitsMetric", 9.807, 2.54, 0.0254, 0.006, 0.006, 0.006, 0.6},
        UnitsCase{"Hybrid", "mnuSystemUnitsHybrid", 1, 2.54, 0.0254, 0.006, 0.006, 0.006, 0.06}),
    testing::CaseName());

}  // namespace
}  // namespace qor8
