#include "board/drive_safety.h"

namespace qor8 {

unsigned OutsideCommands::Admit(const Dialogs& dialogs, unsigned starts) {
  if (StartHeldByBox(dialogs)) {
    Keep(starts);
    return 0;
  }
  const unsigned now = kept_ | starts;
  kept_ = 0;
  return now;
}

void OutsideCommands::Stopped() {
  kept_ = 0;
  ++stops_;
}

StartQuestions::StartQuestions(OutsideCommands& commands, unsigned start)
    : commands_(commands), askingBefore_(commands.asking_), stopsBefore_(commands.stops_) {
  commands_.asking_ |= start;
}

StartQuestions::~StartQuestions() { commands_.asking_ = askingBefore_; }

}  // namespace qor8
