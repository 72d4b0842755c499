// Qor8Mok with channel 1 dead after the equalization (its accelerometer's current source off on
// a card whose inputs need it): every phase that fires pulses, pretest, Manual and full level,
// at the least, the default and the greatest level its prompt or spin button gives, stops at the
// first pulse that measured nothing, with the drive at 0 before the box that says why. The
// same settings on a sound channel run their pulses with no box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

enum class Phase { kPretest, kManual, kFullLevel };

struct DeadChannelCase {
  const char* name;
  Phase phase;
  float pretestDb;    // P(16), 0.5 to 20 dB below the test level
  float manualLevel;  // Manual mode's level (word x 100), stepped by the spin button
  bool sound;  // a sound rig runs it with no box (at the Max. Drive Level, and a 100 ms pulse, the system limits stop it)
  float durationMs = 10;  // P(3), 0.5 to 100 ms; the sampling rate follows it (10.24 to 1.28 kHz)
};

void PrintTo(const DeadChannelCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kChannelOneCurrent = "mnuInputsCurrent(0)";
constexpr int kPulses = 6;

class ShockDeadChannelTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<DeadChannelCase> {
 protected:
  // Equalized on a sound channel 1, then channel 1 dead (or kept) and the phase started.
  void StartPhase(bool dead) {
    const DeadChannelCase& c = GetParam();
    UseSimCard({.cards = 1, .icp = true});
    WriteDefaultProfile({.pulses = 40, .pretestDb = c.pretestDb});
    Launch();
    Ctx().Params(kParamDurationMs) = c.durationMs;
    SelectSampleRateForDuration(Ctx());
    Pick(kChannelOneCurrent);
    EqualizeThroughMailbox();
    if (dead) Pick(kChannelOneCurrent);
    shown.clear();
    if (c.phase == Phase::kManual) {
      Pick("mnuTestControlManual");
      Ctx().state.run.ManualLevel = c.manualLevel;
    }
    shown.clear();  // Manual chosen says its level
    PostAndPoll(c.phase == Phase::kPretest ? 4 : 3);
    ASSERT_TRUE(Running()) << Window().Caption("lblStatus");
  }
  // Up to kPulses repetition ticks; the pulses fired.
  int RunPulses() {
    const int before = Triggers();
    for (int n = 0; n < kPulses && Running(); ++n) Repeat();
    return Triggers() - before;
  }
};

TEST_P(ShockDeadChannelTest, ADeadChannelStopsAtItsFirstPulseWithTheDriveAt0) {
  StartPhase(true);
  EXPECT_EQ(RunPulses(), 1) << "pulses fired on a dead channel";
  EXPECT_FALSE(Running());
  EXPECT_EQ(LastDriveWord(), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front().text, " UNDER-TEST  ");
  EXPECT_EQ(shown.front().driveWord, 0) << "driven behind the box";
}

TEST_P(ShockDeadChannelTest, ASoundChannelRunsWithNoBox) {
  if (!GetParam().sound) GTEST_SKIP() << "beyond the system limits";
  StartPhase(false);
  EXPECT_EQ(RunPulses(), kPulses);
  for (const Shown& box : shown) ADD_FAILURE() << box.text;
}

// Pretest 0.5, 6 (default) and 20 dB below the test level; Manual at its start (1), at the least
// level whose pulse a dead channel's 0.1 g can be told from, near the test level, and at the Max.
// Drive Level; full level at the default settings; the shortest and the longest pulse, each at
// the sampling rate chosen for it.
const DeadChannelCase kCases[] = {
    {"PretestLeast", Phase::kPretest, 0.5f, 1, true},  {"PretestDefault", Phase::kPretest, 6, 1, true},
    {"PretestGreatest", Phase::kPretest, 20, 1, true}, {"ManualLow", Phase::kManual, 6, 0.5f, true},
    {"ManualDefault", Phase::kManual, 6, 1, true},     {"ManualHigh", Phase::kManual, 6, 4, true},
    {"ManualMaxDrive", Phase::kManual, 6, 40, false},  {"FullLevel", Phase::kFullLevel, 6, 1, true},
    {"PretestShortest", Phase::kPretest, 6, 1, true, 0.5f}, {"PretestLongest", Phase::kPretest, 20, 1, false, 100},
    {"ManualShortest", Phase::kManual, 6, 1, true, 0.5f},   {"ManualLongest", Phase::kManual, 6, 3, true, 100},
};

INSTANTIATE_TEST_SUITE_P(Settings, ShockDeadChannelTest, ::testing::ValuesIn(kCases), testing::CaseName());

}  // namespace
}  // namespace qor8
