// Qor8Jov's run commands in seeded random order on the simulated card: buttons, Test Run items,
// keys typed in the window, mailbox records and remote inputs between passes. After every step
// the run state, the Test Run marks and button colours, the sweep clock and the amplitude word
// must hold together.

#include <QPushButton>
#include <fstream>
#include <random>
#include <string>

#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "tests/driver_failures.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

constexpr int kSteps = 500;
constexpr float kFullDriveWord = 4000;
constexpr double kPassSeconds = 0.1;
const Rgb kRed{255, 0, 0}, kBlack{0, 0, 0};

class SineProgramSequenceTest : public testing::SineProgramTest {
 protected:
  void Click(const char* button) { Frm().findChild<QPushButton*>(button)->click(); }

  void RandomEvent(std::mt19937& rng) {
    static const char* const kButtons[] = {"cmdServoOn", "cmdServoOff", "cmdRun", "cmdHold"};
    static const char* const kItems[] = {"mnuRunServoOn", "mnuRunServoOff", "mnuRunRun", "mnuRunHold",
                                         "mnuRunAbort",   "mnuRunLL",       "mnuRunUL",  "mnuRunDirUp",
                                         "mnuRunDirDown"};
    static const char kKeys[] = "AaDdHhLlOoRrSsUuJjTtXxYyQ";
    switch (rng() % 5) {
      case 0: Click(kButtons[rng() % std::size(kButtons)]); break;
      case 1: Trigger(kItems[rng() % std::size(kItems)]); break;
      case 2: Key(kKeys[rng() % (sizeof kKeys - 1)]); break;
      case 3: {
        const std::string key = rng() % 4 == 0 ? std::string(1, kKeys[rng() % (sizeof kKeys - 1)]) : "";
        PostMailbox(std::to_string(rng() % 64) + ",\"" + key + "\"," + std::to_string(rng() % 200 / 10.0) + "," +
                    std::to_string(5 + rng() % 3000));
        break;
      }
      default: {
        int port = 0xFF;
        for (int bit : {1, 2, 4, 8}) {
          if (rng() % 5 == 0) port &= ~bit;
        }
        testing::SetSimulatedPortC(port);
        break;
      }
    }
  }

  // The marks and colours show the run state.
  void ExpectMarksShow(const SineRun& run) {
    const bool servo = run.ServoRunning == 1.0f, sweep = run.SweepRunning == 1.0f;
    ASSERT_EQ(Frm().Checked("mnuRunServoOn"), servo);
    ASSERT_EQ(Frm().Checked("mnuRunServoOff"), !servo);
    // Before the first command neither button of a pair is lit.
    ASSERT_EQ(Frm().ForeColor("cmdServoOn") == kRed, servo);
    if (servo) {
      ASSERT_EQ(Frm().ForeColor("cmdServoOff"), kBlack);
    }
    ASSERT_EQ(Frm().Checked("mnuRunRun"), sweep);
    ASSERT_EQ(Frm().Checked("mnuRunHold"), !sweep);
    ASSERT_EQ(Frm().ForeColor("cmdRun") == kRed, sweep);
    if (sweep) {
      ASSERT_EQ(Frm().ForeColor("cmdHold"), kBlack);
    }
  }
};

TEST_F(SineProgramSequenceTest, StateMarksClockAndDriveHoldTogether) {
  UseSim();
  WriteDefaultProfile([](SineContext& ctx) {
    ctx.Params(kSineSoftwareRemote) = 1;
    ctx.Params(kSineHardwareRemote) = 2;
    ctx.Params(5) = 1000;  // no end in the middle
  });
  Launch();
  SineContext& ctx = Ctx();
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  Key('s');  // keys typed in the window reach the one-key commands
  ASSERT_EQ(ctx.state.run.ServoRunning, 1.0f);
  Key('A');
  ASSERT_EQ(ctx.state.run.ServoRunning, 0.0f);
  std::mt19937 rng(20261214);
  double sinceStart = 0;
  int running = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const float before = SweepElapsedSeconds(ctx);
    if (rng() % 3 == 0) RandomEvent(rng);
    program_->Scheduler().OnTimeout();
    const SineRun& run = ctx.state.run;
    const float after = SweepElapsedSeconds(ctx);
    for (float flag : {run.ServoRunning, run.SweepRunning, run.TestInProgress}) {
      ASSERT_TRUE(flag == 0.0f || flag == 1.0f);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectMarksShow(run));
    if (run.ServoRunning == 0.0f) {
      ASSERT_EQ(ctx.board.DacWordB, 0) << "driven with nothing running";
    }
    ASSERT_GE(ctx.board.DacWordB, 0);
    ASSERT_LE(ctx.board.DacWordB, kFullDriveWord);
    // The sweep clock: reset only by an abort, never gaining more than the time gone by.
    if (after < before - 1e-3f) {
      ASSERT_EQ(after, 0.0f) << "time lost from " << before;
    }
    ASSERT_LE(after, before + kPassSeconds + 1e-3);
    ASSERT_LE(after, sinceStart + 1e-3);
    ASSERT_GE(run.Frequency, ctx.Params(kSineLowerLimit));
    ASSERT_LE(run.Frequency, 10000.0f);
    if (run.ServoRunning == 1.0f) ++running;
    if (step % 50 == 0) {
      ASSERT_EQ(LastAmplitudeWord(), ctx.board.DacWordB) << "the card holds another word";
    }
    clock.Advance(static_cast<std::uint32_t>(program_->Scheduler().Timer().interval()));
    sinceStart += kPassSeconds;
    if (run.SweepRunning == 0.0f) {
      ASSERT_EQ(SweepElapsedSeconds(ctx), after) << "a held sweep's clock moved";
    }
  }
  std::cout << running << " of " << kSteps << " passes with the servo on\n";
  EXPECT_GT(running, kSteps / 10);
}


// Driver routines a sine sequence sees, with the highest call number worth failing and the
// least distance between two failures.
constexpr testing::FailingRoutine kSineFailingRoutines[] = {
    {"daqAdcTransferGetStat", 300, 1}, {"daqIOWrite", 20000, 300}, {"daqIORead", 300, 1},
    {"daqAdcArm", 30, 1},              {"daqAdcSetScan", 30, 1},   {"daqAdcTransferStart", 30, 1},
    {"daqAdcTransferStop", 30, 1},     {"daqAdcDisarm", 30, 1}};

class SineFailingDriverTest : public SineProgramSequenceTest, public ::testing::WithParamInterface<unsigned> {};

// The same commands with one driver routine failing at one to three of its calls: no amplitude
// word above the minimum while a box is open or the input is not armed, and a pass whose block
// read failed raises no drive.
TEST_P(SineFailingDriverTest, InjectedDriverFailuresNeverLeaveTheShakerDriven) {
  const unsigned seed = GetParam();
  std::mt19937 rng(seed);
  const testing::Injection injection = testing::RandomInjection(rng, kSineFailingRoutines);
  UseSim({.cards = 1, .fail = injection.FailSetting()});
  WriteDefaultProfile([](SineContext& ctx) {
    ctx.Params(kSineSoftwareRemote) = 1;
    ctx.Params(kSineHardwareRemote) = 2;
    ctx.Params(5) = 1000;
  });
  const std::string what = "seed " + std::to_string(seed) + ", failing " + injection.FailSetting();
  testing::CardWatch card{injection, {}, false, 0, {}};
  std::streamoff logOffset = 0;
  auto readLog = [&] {
    std::ifstream log(Folder() + "/daqx.log", std::ios::binary);
    log.seekg(logOffset);
    std::string line;
    while (std::getline(log, line) && !log.eof()) {
      logOffset += static_cast<std::streamoff>(line.size() + 1);
      card.Line(line);
    }
  };
  std::string drivenBehindBox;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    readLog();
    if (card.lastDrive > 0) drivenBehindBox += box.title + ": " + box.text + "; ";
  };
  Launch();
  SineContext& ctx = Ctx();
  for (int step = 0; step < kSteps; ++step) {
    if (rng() % 3 == 0) RandomEvent(rng);
    const std::int16_t before = ctx.board.DacWordB;
    program_->Scheduler().OnTimeout();
    readLog();
    std::string wrong = card.wrong + drivenBehindBox;
    card.wrong.clear();
    drivenBehindBox.clear();
    if (ctx.state.loop.FailedMeasurements > 0 && ctx.board.DacWordB > std::max<int>(before, 2)) {
      wrong += "the drive rose from " + std::to_string(before) + " to " + std::to_string(ctx.board.DacWordB) +
               " with nothing measured; ";
    }
    if (ctx.state.run.ServoRunning == 0.0f && card.lastDrive != 0) {
      wrong += "no servo runs but the card holds word " + std::to_string(card.lastDrive) + "; ";
    }
    ASSERT_EQ(wrong, "") << what << ", step " << step;
    clock.Advance(static_cast<std::uint32_t>(program_->Scheduler().Timer().interval()));
  }
  RecordProperty("failing", injection.FailSetting());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SineFailingDriverTest, ::testing::Range(1u, 25u));

}  // namespace
}  // namespace qor8
