// Commands, keys, mailbox records and remote inputs in seeded random order between passes of the
// sine loop on the simulated card; after every step the run state, the sweep clock and the
// amplitude word must hold together, and the remote inputs must have done what they ask.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sine/engine/control_loop.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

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
    // every pass they are held low, Servo On only when its input falls.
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
      if (Low(portC, kHoldInput)) {
        ASSERT_EQ(run.SweepRunning, 0.0f);
      } else if (Low(portC, kRunInput)) {
        ASSERT_EQ(run.SweepRunning, 1.0f);
      }
    }
    ASSERT_GE(run.Frequency, ctx.Params(kSineLowerLimit));
    ASSERT_LE(run.Frequency, 10000.0f);
    lastElapsed = after;
  }
  std::cout << "last elapsed " << lastElapsed << " s; " << inputPasses << " passes with a remote input held\n";
  EXPECT_GT(inputPasses, kSteps / 10);
}

}  // namespace
}  // namespace qor8
