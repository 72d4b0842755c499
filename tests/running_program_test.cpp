// The controllers as they run, their own timers firing, on the simulated card: an outside stop
// is taken by the running program, judged from the card's log.

#include <gtest/gtest.h>

#include <QAction>

#include "common/profile_record.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/seeded_random.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "tests/running_program.h"

namespace qor8::testing {
namespace {

class RunningRandomTest : public ::testing::Test, public RunningProgram<RandomProgram> {
 protected:
  // "QorFileR.000": a 600-s test with the mailbox polled.
  void WriteDefaultProfile() {
    ScriptedDialogs boxes;
    RecordingRandomForms forms;
    FixedClock fixed;
    ScriptedRandom chance{{0.5f}};
    RandomContext profile{RandomPorts{boxes, forms, fixed, chance}};
    SetDefaultParameters(profile);
    profile.Params(kParamTestDuration) = 600;
    profile.Params(kParamSoftwareRemote) = 1;
    SeqWriter out(kDefaultProfileName);
    ASSERT_TRUE(RunStep(boxes, [&](Step& step) { WriteProfileRecord(out, RandomProfileRecord(profile), step); }));
    out.Commit();
  }
};

TEST_F(RunningRandomTest, AMailboxAbortStopsTheDriveOfARunningTest) {
  UseSim({.cards = 1});
  WriteDefaultProfile();
  Launch();
  Get().Window().findChild<QAction*>("mnuRunStart")->trigger();
  ASSERT_TRUE(RunUntil([&] { return DriveNow() > 0; }));
  PostMailbox({"2", "\"\""});
  ASSERT_TRUE(RunUntil([&] { return Get().Context().state.run.Running == 0.0f; }));
  EXPECT_EQ(DriveNow(), 0);
}

}  // namespace
}  // namespace qor8::testing
