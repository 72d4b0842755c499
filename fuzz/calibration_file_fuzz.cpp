// Fuzz target: the calibration file "Qor8Cal.Dat" as the controllers load it, and as the save
// reads it back to keep the other controllers' entries. The first byte chooses the Retry
// answers, whether the save runs and which controller's block it writes; the rest is the file.
// A file loaded without an error box must survive the save: the saved block comes back as
// written, every other entry as it was loaded.

#include <cstddef>
#include <cstdint>

#include "common/calibration_file.h"
#include "common/testing/scripted_dialogs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  using fuzz::Require;
  static constexpr int kBlocks[] = {kSineCalibrationBlock, kRandomCalibrationBlock, kShockCalibrationBlock};
  constexpr float kSaved = 1.125f;  // a factor the calibration prompt accepts
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  const fuzz::InScratchFolder inScratch;
  fuzz::WriteInput(kCalibrationFileName, data, size);
  ScriptedDialogs dialogs;
  for (int i = 0; i < (choice & 3); ++i) dialogs.QueueAnswer(Answer::Retry);
  CalibrationArray loaded{};
  LoadCalibrationFactors(loaded, dialogs);
  if ((choice & 4) == 0) return 0;

  const bool loadedCleanly = dialogs.messages.empty();
  const int block = kBlocks[(choice >> 3) % 3];
  CalibrationArray factors = loaded;
  for (int i = block; i < block + 16; ++i) factors(i) = kSaved;
  const bool saved = SaveCalibrationFactors(factors, block, dialogs);
  if (!loadedCleanly) return 0;

  Require(saved);
  ScriptedDialogs again;
  CalibrationArray back{};
  LoadCalibrationFactors(back, again);
  Require(again.messages.empty());
  for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
    Require(back(i) == (i >= block && i < block + 16 ? kSaved : loaded(i)));
  }
  return 0;
}
