#pragma once
// Shared pieces of the fuzz targets: a private scratch folder for readers that take a file
// name, and a random context whose ports are recording doubles (no display, no card).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/random_context.h"
#include "random/engine/testing/random_doubles.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/testing/shock_doubles.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/testing/sine_doubles.h"

namespace qor8::fuzz {

// Makes a private folder under $TMPDIR (once per process) and returns its path.
const std::string& ScratchFolder();

// Makes the scratch folder the working folder while it lives, for readers that open a file by
// bare name. (libFuzzer keeps relative corpus paths, so the working folder is given back.)
class InScratchFolder {
 public:
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  std::string previous_;
};

// Writes `size` bytes to `name` in the scratch folder and returns the full path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Takes the first byte of the input as the target's choices; 0 when the input is empty.
std::uint8_t TakeChoiceByte(const std::uint8_t*& data, std::size_t& size);

// A property the target checks: a run where it does not hold ends as a crash (abort).
inline void Require(bool holds) {
  if (!holds) std::abort();
}

// A whole random context on the no-hardware path, its boxes answered as the operator who
// backs out (see ScriptedDialogs).
struct FuzzRig {
  FuzzRig();

  ScriptedDialogs dialogs;
  testing::RecordingRandomForms forms;
  FixedClock clock;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f}};
  RandomContext ctx{RandomPorts{dialogs, forms, clock, random}};
};

// A whole shock context on the no-hardware path, its boxes answered as the operator who backs
// out.
struct ShockFuzzRig {
  ShockFuzzRig();

  ScriptedDialogs dialogs;
  testing::RecordingShockForms forms;
  FixedClock clock;
  ScriptedRandom random{{0.25f, 0.75f, 0.5f}};
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
};

// On a started shock program in demo mode: one poll of the mailbox (when `mailbox`), an
// equalization and one full-level pulse through the repetition tick. Whatever came before, the
// drive stays within its range and the gain, the levels and the peaks stay numbers.
void RunShockSequence(ShockFuzzRig& rig, bool mailbox);

// A whole sine context on the no-hardware path, its mailbox in the scratch folder.
struct SineFuzzRig {
  SineFuzzRig();

  ScriptedDialogs dialogs;
  testing::RecordingSineView view;
  FixedClock clock;
  SineContext ctx{SinePorts{dialogs, view, clock}};
};

}  // namespace qor8::fuzz
