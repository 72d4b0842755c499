// The protections of the three controllers as they run, their own timers firing, on the simulated
// card or in demo mode: each fires on its condition in every mode, with the drive at 0 before its
// box, and only on its condition, judged from the card's log and the boxes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "random/engine/random_state.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sine_state.h"
#include "tests/running_protections.h"

namespace qor8::testing {
namespace {

using testing::PrintTo;  // cases print as their names

// A table row: a run of one program and the abort box it must end in.
struct AbortCase {
  const char* name;
  std::function<RunResult()> run;
  const char* abortText;
};

// The run ended in its abort box, the drive already 0 on the card when it appeared, and nothing
// driven after it.
void ExpectAbortedWithDriveOff(const RunResult& result, const char* abortText) {
  ASSERT_TRUE(result.reached) << "no box \"" << abortText << "\"";
  const StandingDialogs::Seen* box = result.seen.Box(abortText);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->driveWord, 0) << "the drive was not off before the box";
  ASSERT_FALSE(result.seen.drive.empty());
  EXPECT_EQ(result.seen.drive.back(), 0);
}

class AbortsInTheRunningProgram : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortsInTheRunningProgram, TheCheckAbortsWithTheDriveOffBeforeItsBox) {
  ExpectAbortedWithDriveOff(GetParam().run(), GetParam().abortText);
}

// Until a box holding `text` has appeared.
template <class Program>
std::function<bool(ProtectedRun<Program>&)> UntilBox(const char* text) {
  return [text](ProtectedRun<Program>& run) { return run.Shown(text); };
}

constexpr const char* kTamALimit = " RESPONSE > A ABORT LIMIT  ";
constexpr const char* kMokALimit = " Acceleration > SYSTEM A LIMIT  ";
constexpr const char* kJovDLimit = " Displacement> System D LIMIT  ";

using Tam = ProgramTraits<RandomProgram>;
using Mok = ProgramTraits<ShockProgram>;
using Jov = ProgramTraits<SineProgram>;

// A repetitive sequence (P(5) 2) of `pulses` pulses (P(7)) 0.5 s apart (P(6)).
void Repetitive(ShockContext& ctx, int pulses) {
  ctx.Params(5) = 2;
  ctx.Params(6) = 0.5f;
  ctx.Params(7) = static_cast<float>(pulses);
}

INSTANTIATE_TEST_SUITE_P(
    SystemLimitsInManual, AbortsInTheRunningProgram,
    ::testing::Values(
        AbortCase{"Tam",
                  [] {
                    return RunPlanned<RandomProgram>({[](RandomContext& c) { c.Params(Tam::kMaxAcceleration) = 0.05f; },
                                                      {"mnuTestControlManual", "mnuRunStart"},
                                                      UntilBox<RandomProgram>(kTamALimit)});
                  },
                  kTamALimit},
        AbortCase{"Mok",
                  [] {
                    return RunPlanned<ShockProgram>({[](ShockContext& c) {
                                                       c.Params(Mok::kMaxAcceleration) = 1.2f;
                                                       Repetitive(c, 5);
                                                     },
                                                     {"mnuTestControlManual", "mnuRunStart"},
                                                     UntilBox<ShockProgram>(kMokALimit)});
                  },
                  kMokALimit},
        AbortCase{"Jov",
                  [] {
                    // The LEVEL button up once, by a Manual Mode Step (P(29)) of 300.
                    return RunPlanned<SineProgram>({[](SineContext& c) {
                                                      c.Params(Jov::kMaxDisplacement) = 100;
                                                      c.Params(29) = 300;
                                                    },
                                                    {"mnuTestControlManual", "mnuRunServoOn"},
                                                    UntilBox<SineProgram>(kJovDLimit),
                                                    [](ProtectedRun<SineProgram>& run) { run.Spin("spnLevel", true); }});
                  },
                  kJovDLimit}),
    CaseName());

// Qor8Mok in Automatic control: equalized by a first START, then started again.
void EqualizedThenStarted(ProtectedRun<ShockProgram>& run) {
  ASSERT_TRUE(RunUntil([&] {
    return run.Get().Context().state.run.EqualizedFlag == 1.0f && !run.Get().Window().Checked("mnuRunEqual");
  }));
  run.Trigger("mnuRunStart");
}

INSTANTIATE_TEST_SUITE_P(
    SystemLimitsInHybrid, AbortsInTheRunningProgram,
    ::testing::Values(
        // 2 g rms against the pretest's 4 g.
        AbortCase{"Tam",
                  [] {
                    return RunPlanned<RandomProgram>({[](RandomContext& c) {
                                                        c.Params(Tam::kUnits) = 2;
                                                        c.Params(Tam::kMaxAcceleration) = 2;
                                                      },
                                                      {"mnuRunStart"},
                                                      UntilBox<RandomProgram>(kTamALimit)});
                  },
                  kTamALimit},
        // 10 g against the 15 g pulse.
        AbortCase{"Mok",
                  [] {
                    return RunPlanned<ShockProgram>({[](ShockContext& c) {
                                                       c.Params(Mok::kUnits) = 2;
                                                       c.Params(Mok::kMaxAcceleration) = 10;
                                                       Repetitive(c, 3);
                                                     },
                                                     {"mnuRunStart"},
                                                     UntilBox<ShockProgram>(kMokALimit),
                                                     EqualizedThenStarted});
                  },
                  kMokALimit},
        // 5 mm peak-to-peak against the 12.7 mm (500 mils) the profile asks at 5 Hz.
        AbortCase{"Jov",
                  [] {
                    return RunPlanned<SineProgram>({[](SineContext& c) {
                                                      c.Params(Jov::kUnits) = 2;
                                                      c.Params(Jov::kMaxDisplacement) = 5;
                                                    },
                                                    {"mnuRunServoOn"},
                                                    UntilBox<SineProgram>(kJovDLimit)});
                  },
                  kJovDLimit}),
    CaseName());

// Qor8Mok's MODE panel shows the mode in force: after an Automatic pulse aborted on the
// acceleration limit, Manual pulses within the limits show Manual, no longer the old abort.
TEST(ModePanelInTheRunningProgram, AManualPulseAfterAnAbortShowsTheManualMode) {
  bool aborted = false;
  const RunResult result = RunPlanned<ShockProgram>(
      {[](ShockContext& c) {
         Repetitive(c, 3);
         c.Params(Mok::kMaxAcceleration) = 10;  // the 15 g pulse passes it; Manual's word 100 (about 2 g) does not
       },
       {"mnuRunStart"},
       [](ProtectedRun<ShockProgram>& run) {
         return run.Get().Window().Caption("lblMode") == " MODE " &&
                run.Get().Window().Caption("lblControlMode") == "MANUAL MODE";
       },
       [&aborted](ProtectedRun<ShockProgram>& run) {
         EqualizedThenStarted(run);
         ASSERT_TRUE(RunUntil([&] { return run.Shown(kMokALimit); }));
         aborted = run.Get().Window().Caption("lblMode") == "ABORTED";
         run.Trigger("mnuTestControlManual");
         run.Trigger("mnuRunStart");
       }});
  EXPECT_TRUE(aborted) << "the abort was not shown";
  EXPECT_TRUE(result.reached) << "the panel did not show the Manual mode";
}

// A row: a sound run of one program that must reach its point with no box after the commands.
struct SoundCase {
  const char* name;
  std::function<RunResult()> run;
};

class SoundRunsInTheRunningProgram : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundRunsInTheRunningProgram, NothingTrips) {
  const RunResult result = GetParam().run();
  EXPECT_EQ(result.boxesSinceCommands, std::vector<std::string>{});
  EXPECT_TRUE(result.reached) << "the run did not reach its point";
}

// Qor8Tam at the full level, some averages in.
bool TamAtFullLevel(ProtectedRun<RandomProgram>& run) {
  const RandomEngineState& s = run.Get().Context().state;
  return (s.run.FullTestFlag == 1.0f && s.spectra.AverageCounts(1) > 5) || !run.BoxesSinceCommands().empty();
}

// Ticks at 24000 / (2^3 x 40) = 75 ms.
void FastTicks(RandomContext& ctx) { ctx.Params(66) = 40; }

// Qor8Jov's servo at its reference (or a box).
bool JovAtItsReference(ProtectedRun<SineProgram>& run) {
  const SineServo& s = run.Get().Context().state.servo;
  return s.ControlLevel >= 0.9f * s.ReferenceLevel || !run.BoxesSinceCommands().empty();
}

INSTANTIATE_TEST_SUITE_P(
    LowGainOnASoundRig, SoundRunsInTheRunningProgram,
    ::testing::Values(
        // The least trip point the prompt takes: 1.5 % of full drive, where the rig gives about 0.5 g.
        SoundCase{"TamAtTheLeastTripPoint",
                  [] {
                    return RunPlanned<RandomProgram>({[](RandomContext& c) {
                                                        FastTicks(c);
                                                        c.Params(Tam::kLowGainTrip) = 1.5f;
                                                      },
                                                      {"mnuRunStart"},
                                                      TamAtFullLevel});
                  }},
        // Servo On at 5 kHz, the top of the band (the U key from 5 Hz): the servo climbs from the
        // least drive to the 20 g the profile asks there.
        SoundCase{"JovStartingHighInTheBand", [] {
                    return RunPlanned<SineProgram>({[](SineContext&) {},
                                                    {"mnuRunServoOn"},
                                                    JovAtItsReference,
                                                    [](ProtectedRun<SineProgram>& run) {
                                                      HandleKeyCommand(run.Get().Context(), 'U');
                                                      run.Trigger("mnuRunServoOn");
                                                    }});
                  }}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    DemoMode, SoundRunsInTheRunningProgram,
    ::testing::Values(
        // A quiet profile: 0.25 g rms (the default's 8 g levels over 32 squared).
        SoundCase{"TamQuietProfile",
                  [] {
                    return RunPlanned<RandomProgram>({[](RandomContext& c) {
                                                        FastTicks(c);
                                                        for (int k = 1; k <= 4; ++k) c.state.profile.BreakpointLevel(k) /= 1024;
                                                      },
                                                      {"mnuRunStart"},
                                                      TamAtFullLevel,
                                                      nullptr,
                                                      true});
                  }},
        // The default profile: 8 g rms.
        SoundCase{"TamDefaultProfile", [] {
                    return RunPlanned<RandomProgram>({FastTicks, {"mnuRunStart"}, TamAtFullLevel, nullptr, true});
                  }}),
    CaseName());

// A trip-point prompt of a running program and the start whose opening loops bound it: the prompt's
// bound and the answers just over it and at it, the first drive word, the opening's drive words when
// nothing answers, and the abort box.
template <class Program>
struct TripPoint {
  const char* item;       // the System menu item
  int index;              // the setting it writes
  const char* start;      // the start command
  const char* bound;      // the greatest answer taken
  const char* over;       // the least refused
  const char* forced;     // a value past the bound that the opening trips on a rig answering next to nothing
  int firstWord;          // the start's first drive word on card 0
  const char* abortText;  // the box of this trip
  std::vector<int> opening;  // the opening loops' drive words when nothing answers: the bound passes them all
  const char* deadRig;    // DAQX_SIM_GAIN_STEP of a rig that answers next to nothing, or null
  // Before the start: Qor8Jov waits for its first pass, so the Servo On is no far frequency step
  // (which would start the servo again from the minimum drive), and sets its servo's largest step.
  std::function<bool(ProtectedRun<Program>&)> ready = [](ProtectedRun<Program>&) { return true; };
};

// What a start showed with the trip point at `answer`: typed into the prompt (`typed`) or stored
// past it. The drive words other than 0 latched on card 0 before the trip's box (all of them up to
// the third, when no box came).
struct TripRun {
  std::vector<std::string> boxesOfThePrompt;
  float stored = 0;
  std::vector<int> drivenBeforeTheBox;
  bool boxShown = false;
};

template <class Program>
TripRun RunWithTripPoint(const TripPoint<Program>& trip, const char* answer, bool typed, bool dead = false) {
  ProtectedRun<Program> run;
  if (dead && trip.deadRig != nullptr) setenv("DAQX_SIM_GAIN_STEP", trip.deadRig, 1);
  run.UseSim({.cards = 1});
  run.WriteProfile([](ContextOf<Program>&) {});
  run.Launch();
  auto& ctx = run.Get().Context();
  TripRun result;
  const std::size_t before = run.dialogs.seen.size();
  if (typed) {
    run.dialogs.QueueInput(answer);
    run.Trigger(trip.item);
    for (std::size_t i = before; i < run.dialogs.seen.size(); ++i) result.boxesOfThePrompt.push_back(run.dialogs.seen[i].text);
  } else {
    ctx.Params(trip.index) = std::stof(answer);
  }
  result.stored = ctx.Params(trip.index);
  EXPECT_TRUE(RunUntil([&] { return trip.ready(run); }));
  const auto driven = [&] {
    std::vector<int> words;
    for (const int word : ProgramTraits<Program>::DriveOf(run.SimLog())) {
      if (word != 0) words.push_back(word);
    }
    return words;
  };
  run.dialogs.onShown = [&](const std::string& text) -> std::function<bool()> {
    if (text.find(trip.abortText) != std::string::npos && !result.boxShown) {
      result.boxShown = true;
      result.drivenBeforeTheBox = driven();
    }
    return nullptr;
  };
  run.Trigger(trip.start);
  EXPECT_TRUE(RunUntil([&] { return result.boxShown || driven().size() > trip.opening.size(); }));
  if (!result.boxShown) result.drivenBeforeTheBox = driven();
  unsetenv("DAQX_SIM_GAIN_STEP");
  return result;
}

template <class Program>
void ExpectTheFirstDriveBoundsTheTripPoint(const TripPoint<Program>& trip) {
  // Past the bound the prompt refuses and says why, naming the bound; at it, it stores.
  const TripRun refused = RunWithTripPoint(trip, trip.over, true);
  ASSERT_FALSE(refused.boxesOfThePrompt.empty());
  EXPECT_NE(refused.boxesOfThePrompt.front().find(std::string("at most ") + trip.bound + "."), std::string::npos)
      << refused.boxesOfThePrompt.front();
  ASSERT_EQ(refused.boxesOfThePrompt.size(), 2u);
  EXPECT_NE(refused.boxesOfThePrompt[1].find(std::string(" must be ") + trip.bound + " Db. or less"), std::string::npos)
      << refused.boxesOfThePrompt[1];
  EXPECT_NE(refused.stored, std::stof(trip.over));

  // At the bound a normal start's opening loops pass: the trip, if any, comes at a later drive,
  // which the rig's answer sets.
  const TripRun atBound = RunWithTripPoint(trip, trip.bound, true);
  EXPECT_EQ(atBound.stored, std::stof(trip.bound));
  ASSERT_FALSE(atBound.drivenBeforeTheBox.empty());
  EXPECT_EQ(atBound.drivenBeforeTheBox.front(), trip.firstWord);
  EXPECT_GT(atBound.drivenBeforeTheBox.size(), trip.opening.size()) << "an opening loop tripped";

  // So do they on a rig that answers next to nothing, whose servo rises at its fastest.
  if (trip.deadRig != nullptr) {
    const TripRun dead = RunWithTripPoint(trip, trip.bound, true, true);
    ASSERT_GT(dead.drivenBeforeTheBox.size(), trip.opening.size()) << "an opening loop tripped";
    EXPECT_EQ(std::vector<int>(dead.drivenBeforeTheBox.begin(), dead.drivenBeforeTheBox.begin() + trip.opening.size()),
              trip.opening);
  }

  // Past it (as no prompt or profile takes it) the opening trips on that rig.
  const TripRun over = RunWithTripPoint(trip, trip.forced, false, true);
  EXPECT_TRUE(over.boxShown);
  EXPECT_EQ(over.drivenBeforeTheBox, trip.opening);
}

// A row of the trip-point table: one program's prompt and start.
struct TripCase {
  const char* name;
  std::function<void()> expect;
};

class TripPointsInTheRunningProgram : public ::testing::TestWithParam<TripCase> {};

TEST_P(TripPointsInTheRunningProgram, TheBoundPassesAStartsOpeningLoops) { GetParam().expect(); }

bool JovPassed(ProtectedRun<SineProgram>& run) { return run.Get().Context().state.drive.TrackedFrequency > 0; }

// Qor8Jov's servo at its largest step: the Fast rate, the sweep running at 100 Hz (20 Hz or more),
// so a Servo On's second pass sends the most a rig that answers nothing can make it send.
bool JovSweepingFast(ProtectedRun<SineProgram>& run) {
  if (!JovPassed(run)) return false;
  SineContext& ctx = run.Get().Context();
  if (ctx.state.run.SweepRunning != 1.0f) {
    ctx.Params(kSineServoRate) = 3;
    ctx.state.run.Frequency = 100;
    run.Trigger("mnuRunRun");
  }
  return ctx.state.run.SweepRunning == 1.0f && ctx.state.drive.TrackedFrequency >= 20;
}

// The default profiles. Qor8Tam's start begins at level 6 (word 24), and its servo's first step
// from the answer to it is at most x 1.6 at the Normal rate: level 10 (word 40, 40.0099 dB below
// full drive), the first level the open-loop check reads; the simulated rig answers, and its start
// sends 24, 36. Qor8Jov's Servo On sends 0.0005 of full drive (word 2), and its second pass at
// most x 2.65 of it: 0.001325 (word 5, 57.5697 dB below), the largest step as when nothing
// answers; before, the bound was the first drive's 66.03, and the simulated rig's 2, 2 tripped it.
// The dead rig still answers a hair, which trims its step by as much: 57.6 trips there, 57.57 later.
INSTANTIATE_TEST_SUITE_P(
    Programs, TripPointsInTheRunningProgram,
    ::testing::Values(
        TripCase{"TamOpenLoop",
                 [] {
                   ExpectTheFirstDriveBoundsTheTripPoint<RandomProgram>({"mnuSystemOpenLoop", 38, "mnuRunStart",
                                                                         "40", "40.01", "40.01", 24, " SYSTEM OPEN LOOP",
                                                                         {24, 40}, "0:0.000001"});
                 }},
        TripCase{"JovOpenLoop",
                 [] {
                   ExpectTheFirstDriveBoundsTheTripPoint<SineProgram>({"mnuSystemOpenLoop", 38, "mnuRunServoOn",
                                                                       "57.56", "57.57", "57.6", 2, " OPEN LOOP", {2, 5},
                                                                       "0:0.000001", JovSweepingFast});
                 }},
        TripCase{"JovLowGain", [] {
                   ExpectTheFirstDriveBoundsTheTripPoint<SineProgram>({"mnuSystemLowGain", 37, "mnuRunServoOn",
                                                                       "57.56", "57.57", "57.6", 2, " LOW GAIN", {2, 5},
                                                                       "0:0.000001", JovSweepingFast});
                 }}),
    CaseName());

}  // namespace
}  // namespace qor8::testing
