// Commands, keys, mailbox records and remote inputs in seeded random order between passes of the
// sine loop on the simulated card; after every step the run state, the sweep clock and the
// amplitude word must hold together, and the remote inputs must have done what they ask. Then
// no false abort after an operator's command (below).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "sine/engine/control_loop.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/ui/file_commands.h"
#include "sine/ui/run_controls.h"
#include "sine/ui/settings_menus.h"
#include "sine/ui/sweep_setup_menu.h"

namespace qor8 {
namespace {

constexpr int kSteps = 1000;

// Port-C bits of the remote inputs, active low.
constexpr int kServoOnInput = 1, kAbortInput = 2, kRunInput = 4, kHoldInput = 8;
constexpr float kServoOnDrive = 0.0005f;  // the drive Servo On starts from

class SineRunSequenceTest : public testing::SineEngineTest {
 protected:
  // One random outside event: a command, a key, a mailbox record or a change of the remote
  // inputs, which stay as set (held) until the next change.
  void RandomEvent(std::mt19937& rng) {
    static const char kKeys[] = "AaDdHhLlOoRrSsUuXxJjTtQ";
    const unsigned kind = rng() % 10;
    mailboxWritten = kind < 8;  // a record, or a local command's code, which the poll reads back
    switch (kind) {
      case 0: ServoOn(ctx); break;
      case 1: ServoOff(ctx); break;
      case 2: SweepRun(ctx); break;
      case 3: SweepHold(ctx); break;
      case 4: if (rng() % 4 == 0) AbortTest(ctx); break;
      case 5: HandleKeyCommand(ctx, kKeys[rng() % (sizeof kKeys - 1)]); break;
      case 8:
      case 9:
        portC = 0xFF;
        for (int bit : {kServoOnInput, kAbortInput, kRunInput, kHoldInput}) {
          if (rng() % 5 == 0) portC &= ~bit;
        }
        testing::SetSimulatedPortC(portC);
        break;
      default: {
        const int command = static_cast<int>(rng() % 64);
        const std::string key = rng() % 5 == 0 ? std::string(1, kKeys[rng() % (sizeof kKeys - 1)]) : "";
        WriteFile("QorControl.dat", std::to_string(command) + ",\"" + key + "\"," +
                                        std::to_string(rng() % 300 / 10.0) + "," + std::to_string(5 + rng() % 2000) +
                                        "\r\n");
        break;
      }
    }
  }

  int portC = 0xFF;             // the inputs as the card reads them now
  bool mailboxWritten = false;  // something waits in the mailbox for this step's pass
};

bool Low(int port, int bit) { return (port & bit) == 0; }

TEST_F(SineRunSequenceTest, StateClockAndDriveHoldTogether) {
  UseSim();
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  WriteFile("QorControl.dat", "0\r\n");
  ctx.Params(kSineSoftwareRemote) = 1;
  ctx.Params(kSineHardwareRemote) = 2;
  ctx.Params(5) = 1000;  // no finish in the middle
  std::mt19937 rng(20261214);
  float lastElapsed = 0;
  int inputPasses = 0;
  for (int step = 0; step < kSteps; ++step) {
    const int portBefore = portC;
    mailboxWritten = false;
    if (rng() % 3 == 0) RandomEvent(rng);
    const bool sweeping = ctx.state.run.SweepRunning == 1.0f;
    const bool servoBefore = ctx.state.run.ServoRunning == 1.0f;
    const float before = SweepElapsedSeconds(ctx);
    RunControlPass(ctx);
    clock.Advance(100);
    const SineRun& run = ctx.state.run;
    const float after = SweepElapsedSeconds(ctx);
    SCOPED_TRACE("step " + std::to_string(step));
    for (float flag : {run.ServoRunning, run.SweepRunning, run.TestInProgress, run.RemoteLevelFlag,
                       run.RemoteFrequencyFlag}) {
      ASSERT_TRUE(flag == 0.0f || flag == 1.0f);
    }
    if (run.ServoRunning == 0.0f) {
      ASSERT_EQ(ctx.board.DacWordB, 0);
    }
    ASSERT_LE(ctx.board.DacWordB, 4000);
    ASSERT_GE(ctx.board.DacWordB, 0);
    if (run.TestInProgress == 0.0f && run.SweepRunning == 0.0f) {
      ASSERT_EQ(after, static_cast<float>(run.AccumulatedSeconds));
    }
    if (sweeping && run.SweepRunning == 1.0f && run.TestInProgress == 1.0f) {
      // never lost, never jumping: a running sweep gains at most the pass's 0.1 s
      ASSERT_GE(after, before - 1e-3f);
      ASSERT_LE(after, before + 0.1f + 1e-3f);
    }
    if (run.SweepRunning == 0.0f) {
      ASSERT_EQ(SweepElapsedSeconds(ctx), after);
    }
    // The remote inputs, read after the checks and before the mailbox: abort and hold act on
    // every pass they are held low, Servo On and Sweep Run only when their input falls.
    if (portC != 0xFF) ++inputPasses;
    if (!mailboxWritten) {
      if (Low(portC, kAbortInput)) {
        ASSERT_EQ(run.ServoRunning, 0.0f);
        ASSERT_EQ(run.TestInProgress, 0.0f);
        ASSERT_EQ(ctx.board.DacWordB, 0);
      } else if (Low(portC, kServoOnInput) && !Low(portBefore, kServoOnInput)) {
        ASSERT_EQ(run.ServoRunning, 1.0f);
      } else if (Low(portC, kServoOnInput) && !servoBefore) {
        ASSERT_EQ(run.ServoRunning, 0.0f) << "a held Servo On input started the servo again";
      } else if (Low(portC, kServoOnInput)) {
        // Servo On puts the drive back to its start value; a held input must not.
        ASSERT_NE(ctx.state.servo.DriveLevel, kServoOnDrive) << "a held Servo On input restarted the servo";
      }
      if (Low(portC, kHoldInput) || Low(portC, kAbortInput)) {
        // A Sweep Run given while the hold or the abort input is held takes no step.
        ASSERT_EQ(run.SweepRunning, 0.0f);
      } else if (Low(portC, kRunInput) && !Low(portBefore, kRunInput)) {
        ASSERT_EQ(run.SweepRunning, 1.0f);
      } else if (Low(portC, kRunInput) && !sweeping) {
        ASSERT_EQ(run.SweepRunning, 0.0f) << "a held Sweep Run input started the sweep again";
      }
    }
    ASSERT_GE(run.Frequency, ctx.Params(kSineLowerLimit));
    ASSERT_LE(run.Frequency, 10000.0f);
    lastElapsed = after;
  }
  std::cout << "last elapsed " << lastElapsed << " s; " << inputPasses << " passes with a remote input held\n";
  EXPECT_GT(inputPasses, kSteps / 10);
}

// No false abort after an operator's command: every command of a running test that changes the
// level in force or the control, given at a low test level and at the full level, within the
// under-test grace and after it, on the simulated card and in demo mode, with the built-in
// profile and a quiet one. For twice the grace after the command no abort comes, and at its end
// the smoothed control (what the under-test check reads) stands within 2 dB of the level in
// force. Each test starts at the lower limit with Servo On and Sweep Run and sweeps up through
// the displacement and acceleration segments. Passes run on the fixed clock at five a second,
// half the default pace: each card pass simulates a whole block, and the smoothing lags a
// sweeping reference more at a slower pace, so the rows judge no more leniently than the
// machine does.

constexpr double kGraceSeconds = 30;    // Servo On or Sweep Run to the first under-test verdict
constexpr float kPassesPerSecond = 5;   // the loop's pace (Params(66))
constexpr float kRestSeconds = 5;       // between two tests, the servo off
constexpr float kLevelStep = 0.4125f;   // Manual Mode Steps: the level spin button moves 3 dB a step
constexpr double kLevelReachedDb = 2;   // the smoothed control this near the level in force
constexpr float kQuietProfile = 1 / 40.0f;  // the quiet profile's levels: 32 dB below the built-in

struct SineCommand {
  const char* name;
  void (*give)(SineContext&);
  // A command with a way back: the passes run this long after `give`, then `back`.
  double heldSeconds = 0;
  void (*back)(SineContext&) = nullptr;
};

const SineCommand kSineCommands[] = {
    {"LevelUp", [](SineContext& c) { StepLevel(c, true); }},
    {"LevelDown", [](SineContext& c) { StepLevel(c, false); }},
    {"ServoRateSlow", [](SineContext& c) { SweepServoRateClick(c, 1); }},
    {"ServoRateFast", [](SineContext& c) { SweepServoRateClick(c, 3); }},
    {"Hold", [](SineContext& c) { SweepHold(c); }},
    {"HoldAndRun",
     [](SineContext& c) {
       SweepHold(c);
       SweepRun(c);
     }},
    // A control mode turns the servo off: the operator switches it on again.
    {"ManualAndBack",
     [](SineContext& c) {
       TestControlModeClick(c, 1);
       TestControlModeClick(c, 2);
       ServoOn(c);
     }},
    // Manual with the servo on for as long as the grace, the level standing, then back.
    {"ManualHeldAndBack",
     [](SineContext& c) {
       TestControlModeClick(c, 1);
       ServoOn(c);
     },
     kGraceSeconds,
     [](SineContext& c) {
       TestControlModeClick(c, 2);
       ServoOn(c);
     }},
    {"ControlCh2", [](SineContext& c) { ToggleSettingClick(c, "mnuTestControlCh2", SineControlChannelParam(2), 2, 1); }},
    {"Metric", [](SineContext& c) { SystemUnitsClick(c, 1); }},
    {"ServoOnAgain", [](SineContext& c) { ServoOn(c); }},
    {"FrequencyUp", [](SineContext& c) { StepFrequency(c, true); }},
};

struct SineRig {
  const char* name;
  bool demo;
  float levels;  // the built-in profile's levels times this
};

void PrintTo(const SineRig& rig, std::ostream* os) { *os << rig.name; }

class SineNoFalseAbortTest : public testing::SineEngineTest,
                             public ::testing::WithParamInterface<std::tuple<SineRig, int>> {
 protected:
  void SetUp() override {
    const SineRig& rig = std::get<0>(GetParam());
    if (!rig.demo) UseSim();
    clock.SetSecondsSinceMidnight(36000.5);
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, rig.demo ? 1.0f : 0.0f);
    dialogs.messages.clear();  // a fresh folder has no default profile and no calibration file
    ctx.Params(29) = kLevelStep;
    ctx.Params(kSinePassRate) = kPassesPerSecond;
    if (rig.levels != 1.0f) {
      // Saved and opened again as a profile, so the gains are chosen for its levels.
      for (int row = 1; row <= 100; ++row) ctx.state.profile.BreakpointLevel(row) *= rig.levels;
      dialogs.QueueFileName("QorFileS.001");
      FileSaveProfileClick(ctx);
      dialogs.QueueFileName("QorFileS.001");
      FileOpenProfileClick(ctx);
      ASSERT_NEAR(ctx.board.ExpectedPeakLevel, 20 * rig.levels, 0.01) << "the quiet profile is not in force";
    }
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
  }

  // One pass and its wait; the state it started from noted for a failure's message.
  void Pass() {
    const SineServo& s = ctx.state.servo;
    std::ostringstream state;
    state.precision(4);
    state << "pass " << ++passes_ << " from " << ctx.state.run.Frequency << " Hz: reference " << s.ReferenceLevel
          << " g, smoothed " << s.SmoothedControlLevel << " g, drive " << s.DriveLevel << ", grace " << GraceSeconds(ctx)
          << " s";
    recent_.push_back(state.str());
    if (recent_.size() > 3) recent_.pop_front();
    RunControlPass(ctx);
    clock.Advance(static_cast<std::uint32_t>(PassWaitMs(ctx)));
  }
  bool Stopped() const {
    return ctx.state.run.AbortCode != 0 || ctx.state.run.ServoRunning != 1.0f || !dialogs.messages.empty();
  }
  // Passes while `more` holds, for at most `seconds`; false once the servo stopped or a box came.
  bool PassesWhile(const std::function<bool()>& more, double seconds) {
    const std::uint32_t until = clock.Milliseconds() + static_cast<std::uint32_t>(seconds * 1000);
    while (more() && clock.Milliseconds() < until) {
      Pass();
      if (Stopped()) return false;
    }
    return true;
  }
  double OffDb() const {
    const SineServo& s = ctx.state.servo;
    return 20 * std::log10(std::max(s.SmoothedControlLevel, 1e-6f) / s.ReferenceLevel);
  }
  std::string Where() const {
    std::string text = dialogs.messages.empty() ? std::string(" no box") : " box \"" + dialogs.messages.front().text + "\"";
    text += ", abort code " + std::to_string(static_cast<int>(ctx.state.run.AbortCode));
    if (commandPass_ >= 0) text += "; the command after pass " + std::to_string(commandPass_);
    text += "; the last passes:";
    for (const std::string& pass : recent_) text += "\n  " + pass;
    return text;
  }

  int passes_ = 0;        // since the test's Servo On
  int commandPass_ = -1;  // the pass the command followed
  std::deque<std::string> recent_;
};

// `when`: bit 0 the full level (else one step of the level spin button below it), bit 1 after
// the grace (else within it, as soon as the smoothed control first reaches the level).
TEST_P(SineNoFalseAbortTest, NoAbortForTwiceTheGraceAndTheLevelInForceReached) {
  const int when = std::get<1>(GetParam());
  const bool atFull = (when & 1) != 0, afterGrace = (when & 2) != 0;
  for (const SineCommand& command : kSineCommands) {
    SCOPED_TRACE(std::string(command.name) + (atFull ? " at the full level" : " at the low level") +
                 (afterGrace ? ", after the grace" : ", within the grace"));
    GoToLowerLimit(ctx);  // the last test aborted, a new one from the lower limit
    SystemUnitsClick(ctx, 0);
    TestControlModeClick(ctx, 2);
    SweepServoRateClick(ctx, 2);
    ctx.forms.SetChecked("mnuTestControlCh2", false);
    ctx.Params(SineControlChannelParam(2)) = 1;
    // The rig stands a while before the next test, so the readings of the last are averaged out.
    for (int pass = 0; pass < kRestSeconds * kPassesPerSecond; ++pass) Pass();
    dialogs.messages.clear();
    recent_.clear();
    passes_ = 0;
    commandPass_ = -1;
    ServoOn(ctx);
    SweepRun(ctx);
    if (!atFull) StepLevel(ctx, false);
    ASSERT_TRUE(PassesWhile([&] { return std::fabs(OffDb()) >= kLevelReachedDb; }, kGraceSeconds))
        << "stopped before the level was reached:" << Where();
    ASSERT_LT(std::fabs(OffDb()), kLevelReachedDb) << "the level was not reached within the grace:" << Where();
    if (afterGrace) {
      ASSERT_TRUE(PassesWhile([&] { return GraceSeconds(ctx) <= kGraceSeconds; }, kGraceSeconds))
          << "stopped before the grace ended:" << Where();
    }
    ASSERT_EQ(GraceSeconds(ctx) > kGraceSeconds, afterGrace);
    commandPass_ = passes_;
    command.give(ctx);
    if (command.back) {
      if (!PassesWhile([] { return true; }, command.heldSeconds)) {
        ADD_FAILURE() << "stopped before the way back:" << Where();
        continue;
      }
      command.back(ctx);
    }
    EXPECT_TRUE(PassesWhile([] { return true; }, 2 * kGraceSeconds)) << "stopped after the command:" << Where();
    if (Stopped()) continue;
    EXPECT_LT(std::fabs(OffDb()), kLevelReachedDb) << "the level in force not reached:" << Where();
  }
}

const SineRig kSineRigs[] = {{"Card", false, 1}, {"CardQuietProfile", false, kQuietProfile}, {"Demo", true, 1},
                             {"DemoQuietProfile", true, kQuietProfile}};

INSTANTIATE_TEST_SUITE_P(Rows, SineNoFalseAbortTest, ::testing::Combine(::testing::ValuesIn(kSineRigs), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<SineRig, int>>& info) {
                           const int when = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + ((when & 1) ? "Full" : "Low") +
                                  ((when & 2) ? "AfterGrace" : "WithinGrace");
                         });

}  // namespace
}  // namespace qor8
