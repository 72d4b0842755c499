/*
 * Attaches the fixture's recording view to its context as the display, sets the mailbox path, and
 * picks the lines beginning with REG out of the simulated card's log.
 */
#include "sine/engine/testing/sine_test_support.h"

namespace qor8::testing {

SineEngineTest::SineEngineTest() {
  ctx.Attach(static_cast<SineDisplay&>(view));
  ctx.MailboxPath = Folder() + "/QorControl.dat";  // absent unless a test writes it
}

std::vector<std::string> SineEngineTest::Registers() const {
  std::vector<std::string> lines;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG", 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace qor8::testing
