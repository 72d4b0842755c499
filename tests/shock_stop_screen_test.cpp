// Qor8Mok's screen after a command that stops a running repetitive sequence, on the simulated
// card and in demo mode: whatever stopped it, the screen shows the stop as an abort shows it
// (the run lamp off, no phase marked, the run buttons black, the shock count 0, no sequence said
// on the status line), no pulse fires
// from then on and the card's drive stays 0.

#include <gtest/gtest.h>

#include <QAction>
#include <string>

#include "common/profile_load.h"
#include "common/testing/case_names.h"
#include "common/testing/profile_text.h"
#include "shock/engine/shock_ports.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr int kPulsesFired = 3;  // of a sequence of 40

// The profile file a case opens, written from the profile in force.
enum class Opened { kNone, kProfile, kLegacyProfile };

struct StopCase {
  const char* name;
  bool demo;            // the sequence runs in demo mode
  const char* command;  // the menu item that stops it
  Opened opened = Opened::kNone;
};

class ShockStopScreenTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  // What on the screen still shows a run, or empty.
  std::string RunShown() {
    FrmMok& frm = Window();
    if (frm.Visible("imgSine")) return "the run lamp";
    for (const auto item : kRunItems) {
      if (frm.Checked(item)) return std::string(item);
    }
    for (const auto button : kRunButtons) {
      if (frm.ForeColor(button) != Rgb{0, 0, 0}) return std::string(button) + " red";
    }
    if (frm.Caption("lblShockNo") != " SHOCK # = 0") return frm.Caption("lblShockNo");
    if (frm.Caption("lblStatus").find("SHOCK PULSE") != std::string::npos) return frm.Caption("lblStatus");
    return {};
  }

  // A file that opens with a setting row the box lists (its numeric separators hold no number).
  void WriteProfileToOpen(Opened opened) {
    const std::string damaged = WithItem(ReadFile("QorFileC.000"), 62, 1, "abc");
    WriteFile("stop.prf", opened == Opened::kLegacyProfile ? LegacyProfileText(damaged) : damaged);
    dialogs.QueueFileName("stop.prf");
  }
};

TEST_P(ShockStopScreenTest, TheScreenShowsTheStopAndNoPulseFollows) {
  const StopCase& c = GetParam();
  UseSimCard();
  WriteDefaultProfile({.pulses = 40});
  Launch();
  if (c.demo) Window().findChild<QAction*>("mnuTestDemo")->trigger();
  ASSERT_EQ(Ctx().state.run.DemoMode, c.demo ? 1.0f : 0.0f);
  EqualizeThroughMailbox();
  PostAndPoll(3);
  for (int n = 0; n < kPulsesFired; ++n) Repeat();
  ASSERT_EQ(Ctx().state.run.ShockCount, kPulsesFired);
  ASSERT_EQ(RunShown(), "the run lamp");
  ASSERT_EQ(Window().Caption("lblShockNo"), " SHOCK # = " + std::to_string(kPulsesFired));

  if (c.opened != Opened::kNone) WriteProfileToOpen(c.opened);
  const std::size_t boxes = dialogs.messages.size();
  Window().findChild<QAction*>(c.command)->trigger();
  if (c.opened != Opened::kNone) {
    ASSERT_EQ(dialogs.messages.size(), boxes + 1) << "no settings box";
    EXPECT_EQ(dialogs.messages.back().title, kSettingsNotAsWrittenTitle);
  }

  EXPECT_EQ(RunShown(), "");
  const int triggers = Triggers();
  for (int n = 0; n < 3; ++n) {
    Repeat();
    Poll();
  }
  EXPECT_EQ(Ctx().state.run.ShockCount, 0.0f) << "a pulse fired after the stop";
  EXPECT_EQ(Triggers(), triggers) << "a pulse fired after the stop";
  EXPECT_EQ(RunShown(), "");
  EXPECT_EQ(LastDriveWord(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ShockStopScreenTest,
    ::testing::Values(StopCase{"OpenProfile", false, "mnuFileOpenProfile", Opened::kProfile},
                      StopCase{"OpenQor4Profile", false, "mnuFileOpenLegacyProfile", Opened::kLegacyProfile},
                      StopCase{"SamplingFrequency", false, "mnuShockSample1024"},
                      StopCase{"UnitsChosen", false, "mnuSystemUnitsMetric"},
                      StopCase{"FourInputChannels", false, "mnuSystemActiveChannels4"},
                      StopCase{"SixteenInputChannels", false, "mnuSystemActiveChannels16"},
                      StopCase{"DemoRoutineUnticked", true, "mnuTestDemo"},
                      StopCase{"AbortInDemoMode", true, "mnuRunAbort"}),
    testing::CaseName());

}  // namespace
}  // namespace qor8
