#pragma once
// Test support for the sine engine: a recording main window and display, and a fixture with
// a whole context (scripted boxes, fixed clock) in a fresh working folder, optionally on the
// simulated card.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/testing/sine_doubles.h"

namespace qor8::testing {

// A sine context in a fresh, empty working folder, with its ports recorded. Without UseSim no
// driver library is found and the program takes its no-hardware path.
class SineEngineTest : public ::testing::Test, public WorkFolder {
 protected:
  SineEngineTest();

  // The register lines of the simulated card's log ("REG16 0 819", ...).
  std::vector<std::string> Registers() const;

  ScriptedDialogs dialogs;
  RecordingSineView view;
  FixedClock clock;
  SineContext ctx{SinePorts{dialogs, view, clock}};
};

}  // namespace qor8::testing
