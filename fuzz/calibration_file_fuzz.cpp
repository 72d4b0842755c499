// Fuzz target: the calibration file "Qor8Cal.Dat" as the controllers load it, and as the save
// reads it again to keep the other controllers' entries. The first byte chooses the Retry
// answers, whether the save runs and which controller's block is loaded and written; the rest is
// the file. A file loaded without an error box must survive the save: the saved block comes back
// as written, every other entry exactly as the file held it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/calibration_file.h"
#include "common/seq_file.h"
#include "common/testing/file_contents.h"
#include "common/testing/scripted_dialogs.h"
#include "fuzz/fuzz_support.h"

namespace {

// The file's first 64 items as it holds them.
std::vector<std::string> ItemsAsWritten(std::string text) {
  auto reader = qor8::SeqReader::FromText(std::move(text));
  std::vector<std::string> items;
  while (items.size() < 64 && reader.HasData()) items.push_back(reader.ReadItemAsWritten());
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qor8;
  using fuzz::Require;
  static constexpr int kBlocks[] = {kSineCalibrationBlock, kRandomCalibrationBlock, kShockCalibrationBlock};
  constexpr float kSaved = 1.125f;  // a factor the calibration prompt accepts
  const std::uint8_t choice = fuzz::TakeChoiceByte(data, size);
  const fuzz::InScratchFolder inScratch;
  fuzz::WriteInput(kCalibrationFileName, data, size);
  const int block = kBlocks[(choice >> 3) % 3];
  ScriptedDialogs dialogs;
  for (int i = 0; i < (choice & 3); ++i) dialogs.QueueAnswer(Answer::Retry);
  CalibrationArray loaded{};
  LoadCalibrationFactors(loaded, block, dialogs);
  for (int i = block; i < block + kCalibrationBlockSize; ++i) {
    Require(loaded(i) == 0.0f || (loaded(i) >= kLowestCalibrationFactor && loaded(i) <= kHighestCalibrationFactor));
  }
  if ((choice & 4) == 0) return 0;

  const bool loadedCleanly = dialogs.messages.empty();
  CalibrationArray factors = loaded;
  for (int i = block; i < block + kCalibrationBlockSize; ++i) factors(i) = kSaved;
  const bool saved = SaveCalibrationFactors(factors, block, dialogs);
  if (!loadedCleanly) return 0;

  Require(saved);
  const auto before = ItemsAsWritten(std::string(reinterpret_cast<const char*>(data), size));
  const auto after = ItemsAsWritten(FileContents(kCalibrationFileName));
  Require(before.size() == 64 && after.size() == 64);
  ScriptedDialogs again;
  CalibrationArray back{};
  LoadCalibrationFactors(back, block, again);
  Require(again.messages.empty());
  for (int i = 1; i <= 64; ++i) {
    const auto index = static_cast<std::size_t>(i - 1);
    Require(i >= block && i < block + kCalibrationBlockSize ? back(i) == kSaved : after[index] == before[index]);
  }
  return 0;
}
