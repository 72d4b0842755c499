// The three controllers as they run, their own timers firing, on the simulated card. Each seed
// walks, in its own order, every (state, start, way) of a program: every way to start or resume
// (key, the key held down over the keyboard's repeats, button, the button double-clicked, menu,
// mailbox record with a code, a key or both, remote input) in every state (at
// rest, running, sweeping, between pulses, paused, settling, not equalized), the answer at the
// start's questions (a name, Cancel or Escape at the name, No at the "no extension" question, or
// Escape at the real box) and the Auto items drawn from the seed. A remote input is pressed over
// several of the program's polls and let go before its start's questions are answered. Beside
// them, in the same walk:
// - every stop and pause by every way, at the program's default pace and at its slowest (Qor8Tam
//   at the least Update Rate, Qor8Jov's passes far apart, Qor8Mok's pulses far apart);
// - every start input held for many polls, its questions answered while it is held, in every
//   state, and every stop input so in every driven state;
// - a launch over each thing a session that died can leave: a run-state code alone, a record with
//   a start key, a start input held on port C;
// - a launch with each record of a start written once the program has started, before its
//   start-up sequence or at the start-up's first box (so before its first poll): a command;
// - the launches over the records and the launches with a record written before the start-up
//   again, the mailbox named (QOR8_MAILBOX) through a link to its file.
// After every step:
// - the starts carried out counted: a start exactly once (Qor8Tam's test started, Qor8Jov's Servo
//   On or sweep begun, Qor8Mok's equalization, pretest or full-level sequence or pulse of its
//   own), however long its input or key is held, for a double click on its button, and so a
//   record written once the program has started;
//   none when declined at its questions or when it finds its run under way (a Restart of a running
//   test, a Sweep Run of a running sweep), none for a stop or a launch over a leftover;
// - at most one question per command;
// - no drive word above 0 on the card while a question stands, unless the loop measures behind it;
// - a declined start drives nothing;
// - once the command has settled nothing asks or starts unasked (no code the program wrote is read
//   back as a command);
// - a stop or pause takes the drive to 0 within a few of the program's own polls (about a second),
//   and keeps it there while its input is held and after;
// - after a launch over a leftover nothing asks, starts or drives until asked;
// - a mailbox named through a link is named so still: the launch's clear and the program's writes
//   went to the file the link names, the link left a link.
// Judged from the card's log, the boxes as they stood and the run state looked at between any
// two of the program's handlers; a failure names the program, the seed, the step and the last
// steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/start_sweep_rig.h"

namespace qor8::testing::start_sweep {

// Every (state, start, way); every stop by every way in every driven state at both paces; every
// start input held for many polls in every state, and every stop input so in every driven
// state; and every launch leftover, in the seed's order. The inputs held, the longest steps, are
// dealt to the parts in turn, from the first of those with the fewest steps on.
std::vector<WalkStep> StartSweepTest::Walk(std::mt19937& rng) const {
  std::vector<WalkStep> walk;
  for (const std::string& state : program->States()) {
    for (const Command& start : program->Starts()) {
      for (const Way& way : start.ways) {
        walk.push_back({WalkStep::kStart, state, start.name, way, false, {}});
        if (const std::optional<Way> held = way.HeldOrDoubled()) walk.push_back({WalkStep::kStart, state, start.name, *held, false, {}});
        if (way.kind == Way::kInput) walk.push_back({WalkStep::kStart, state, start.name, way, false, {}, kReadsHeld});
      }
    }
  }
  for (const std::string& state : program->DrivenStates()) {
    for (const Command& stop : program->Stops()) {
      for (const Way& way : stop.ways) {
        for (const bool slowest : {false, true}) walk.push_back({WalkStep::kStop, state, stop.name, way, slowest, {}});
        if (way.kind == Way::kInput) walk.push_back({WalkStep::kStop, state, stop.name, way, false, {}, kReadsHeld});
      }
    }
  }
  for (const AtLaunch& launch : program->Launches()) {
    walk.push_back({WalkStep::kLaunch, "", "launch", {Way::kKey, ""}, false, launch});
  }
  std::shuffle(walk.begin(), walk.end(), rng);
  std::stable_partition(walk.begin(), walk.end(), [](const WalkStep& step) { return step.reads == kReadsHeld; });
  const std::size_t fuller = walk.size() % kParts;  // the parts before this one take a step more
  std::rotate(walk.begin(), walk.end() - static_cast<std::ptrdiff_t>(fuller), walk.end());
  return walk;
}

// A start: the state reached, the Auto items and the reply drawn, the start given and answered.
// It is due once, unless it finds its run under way or its first name question is declined.
std::string StartSweepTest::StartStep(const WalkStep& step, std::mt19937 rng, std::string& described) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const bool report = pick(2) == 0, exportData = pick(2) == 0, print = pick(2) == 0;
  stepReply = kReplies[pick(std::size(kReplies))];
  described = step.command + " by " + step.By() + " " + step.state + ", Auto" + (report ? " Save" : "") +
              (exportData ? " Export" : "") + (print ? " Print" : "") + (report || exportData || print ? "" : " none") +
              ", " + NameOf(stepReply);
  if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
  program->AutoItems(report, exportData, print);

  const bool runsOn = program->RunsOn(step.command);
  const Watched w{boxes.size(), log->Now(), program->Driving(), Started()};
  namesAsked = 0;
  abortGiven = false;
  program->Give(step.way);
  if (step.way.kind == Way::kInput) {
    if (std::string failed = HoldInput(step.reads); !failed.empty()) return failed;
  }
  return Settle(w, true, [&] { return runsOn || (namesAsked > 0 && Declines(stepReply)) ? 0 : 1; });
}

namespace {

// Every step starts from rest, so a step that breaks a rule is named and the walk goes on: a
// failure lists every broken step of the seed.
TEST_P(StartSweepTest, EveryStartStopAndLaunchInEveryStateKeepsTheRules) {
  const SweepCase& c = GetParam();
  std::mt19937 order(c.seed);
  const std::vector<WalkStep> walk = Walk(order);
  std::deque<std::string> recent;
  for (std::size_t n = static_cast<std::size_t>(c.part); n < walk.size(); n += kParts) {
    const WalkStep& step = walk[n];
    std::string described;
    std::seed_seq draws{c.seed, static_cast<unsigned>(n)};
    std::string wrong = step.kind == WalkStep::kStart  ? StartStep(step, std::mt19937(draws), described)
                        : step.kind == WalkStep::kStop ? StopStep(step, described)
                                                       : LaunchStep(step, described);
    if (const std::string kept = LinkKept(); !kept.empty()) wrong += (wrong.empty() || wrong.ends_with(' ') ? "" : "; ") + kept;
    recent.push_back(std::to_string(n) + ": " + described);
    if (recent.size() > kRecentSteps) recent.pop_front();
    if (!wrong.empty()) {
      std::string steps;
      for (const std::string& s : recent) steps += "\n  " + s;
      ADD_FAILURE() << c.name << ", seed " << c.seed << ", step " << n << " of " << walk.size() << " (" << described
                    << "): " << wrong << "\nthe last steps of this part:" << steps;
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (int part = 0; part < kParts; ++part) {
    for (const SweepCase& c : Programs(part)) cases.push_back(c);
  }
  return cases;
}

// Named without the seed, so that CTest finds the same tests whatever seed is walked.
INSTANTIATE_TEST_SUITE_P(Walk, StartSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return std::string(info.param.name) + "Part" + std::to_string(info.param.part + 1);
                         });

}  // namespace
}  // namespace qor8::testing::start_sweep
