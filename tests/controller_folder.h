#pragma once
// A controller under test in a fresh working folder of the test's own (WorkFolder), with the
// one QApplication its windows need and the remote-control mailbox ("QorControl.dat") in that
// folder.

#include <QApplication>
#include <cstdlib>
#include <string>

#include "board/board_test_support.h"

namespace qor8::testing {

class ControllerFolder : public WorkFolder {
 public:
  ControllerFolder() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "qor8_controller_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
    setenv("QOR8_MAILBOX", mailbox_.c_str(), 1);
  }
  ~ControllerFolder() { unsetenv("QOR8_MAILBOX"); }

 protected:
  const std::string mailbox_ = Folder() + "/QorControl.dat";
};

}  // namespace qor8::testing
