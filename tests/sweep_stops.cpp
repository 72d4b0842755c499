// The stops and pauses of the start sweep: every stop by every way in every driven state, at the
// program's default pace and at its slowest, and every stop input held for many polls.

#include <string>

#include "tests/start_sweep_rig.h"

namespace qor8::testing::start_sweep {

// A stop or pause at the step's pace: the drive to 0 within a few polls, kept there while its
// input is held and after, and no start carried out.
std::string StartSweepTest::StopStep(const WalkStep& step, std::string& described) {
  described = step.command + " by " + step.By() + " " + step.state + ", " + program->PaceName(step.slowest);
  if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
  if (!program->Pace(step.slowest)) return std::string("the program did not take the pace: ") + program->PaceName(step.slowest);
  stepReply = Reply::kName;
  namesAsked = 0;
  abortGiven = false;
  const Watched w{boxes.size(), log->Now(), program->Driving(), Started()};
  program->Give(step.way);
  if (step.way.kind == Way::kInput) {
    if (std::string failed = HoldInput(step.reads); !failed.empty()) return failed;
  }
  std::string wrong;
  if (w.given.drive > 0) {
    if (!RunUntil([&] { return log->PollsToZero(w.given, log->Now()) >= 0 || log->Polls() > w.given.polls + kPollsToTheZero; })) {
      return "no poll after the stop";
    }
    const long polls = log->PollsToZero(w.given, log->Now());
    if (polls < 0 || polls > kPollsToTheZero) {
      wrong += "the drive (word " + std::to_string(w.given.drive) + ") not 0 within " + std::to_string(kPollsToTheZero) +
               " polls of the stop; ";
    }
  }
  if (program->Driving()) wrong += "the run still in force after the stop; ";
  wrong += Settle(w, false, [] { return 0; });
  if (const int highest = log->HighestAfterTheZero(w.given, log->Now()); highest > 0) {
    wrong += "drove word " + std::to_string(highest) + " after the stop; ";
  }
  return wrong;
}

}  // namespace qor8::testing::start_sweep
