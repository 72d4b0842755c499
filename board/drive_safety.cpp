#include "board/drive_safety.h"

namespace qor8 {

unsigned OutsideCommands::Admit(const Dialogs& dialogs, unsigned starts) {
  if (StartHeldByBox(dialogs)) {
    Keep(starts);
    return 0;
  }
  const unsigned now = kept_ | starts;
  kept_ = 0;
  admitted_ |= now;
  return now;
}

void OutsideCommands::Stopped() {
  kept_ = admitted_ = 0;
  ++stops_;
}

void OutsideCommands::Withdraw(unsigned starts) {
  kept_ &= ~starts;
  admitted_ &= ~starts;
}

bool OutsideCommands::TakeAdmitted(unsigned start) {
  const bool admitted = (admitted_ & start) != 0;
  admitted_ &= ~start;
  return admitted;
}

StartQuestions::StartQuestions(OutsideCommands& commands, unsigned start)
    : commands_(commands), askingBefore_(commands.asking_), stopsBefore_(commands.stops_) {
  commands_.asking_ |= start;
}

StartQuestions::~StartQuestions() { commands_.asking_ = askingBefore_; }

}  // namespace qor8
