// The start sweep's launches: over what a session that died left in the mailbox and on port C,
// with a start's record written once the program has started, and with the mailbox named
// through a link to its file.

#include <cstdio>
#include <string>

#include "tests/start_sweep_rig.h"

namespace qor8::testing::start_sweep {

// A launch over what a session that died left: nothing asks, starts or drives until asked,
// while a start input stays held and after it is let go. A record written once the program has
// started is a command, carried out once as a start is.
std::string StartSweepTest::LaunchStep(const WalkStep& step, std::string& described) {
  const AtLaunch& at = step.launch;
  described = "launch " + at.Describe();
  if (!program->AtRest()) return "the program did not come to rest";
  OutsideCommandsRig& rig = program->Rig();
  stepReply = Reply::kName;
  namesAsked = 0;
  abortGiven = false;
  Close();
  NameMailbox(at.throughLink ? LinkTo(rig.MailboxPath()) : rig.MailboxPath());
  std::remove(rig.MailboxPath().c_str());
  if (at.when == AtLaunch::kLeft && !at.mailbox.empty()) rig.PostMailbox(at.mailbox);
  SetSimulatedPortC(at.input);
  CardLogTail::Point launched = log->Now();
  launched.drive = 0;
  if (at.when == AtLaunch::kAtStartUpBox) atStartUpBox = [&] { rig.PostMailbox(at.mailbox); };
  const Watched w = LaunchAgain([&] {
    if (at.when == AtLaunch::kBeforeStartUp) PostDatedNow(at.mailbox);
  });
  if (std::exchange(atStartUpBox, nullptr)) return "the start-up showed no box";
  if (at.Acts()) return Settle(w, true, [] { return 1; });
  const bool polled = Polls(kPollsToSettle + kPollsWatched);
  SetSimulatedPortC(kNoInputHeld);
  if (!polled || !Polls(kPollsWatched)) return "no poll after the launch";
  const CardLogTail::Point end = log->Now();
  std::string wrong;
  for (std::size_t i = w.boxesFrom; i < boxes.size(); ++i) {
    if (IsQuestion(boxes[i].text)) wrong += "asked \"" + boxes[i].text + "\"; ";
  }
  if (program->Driving()) wrong += "a start is in force; ";
  if (const int highest = log->HighestBetween(launched, end); highest > 0) wrong += "drove word " + std::to_string(highest) + "; ";
  if (const long carried = Started() - w.started; carried > 0) wrong += "started " + Times(carried) + "; ";
  return wrong;
}

}  // namespace qor8::testing::start_sweep
