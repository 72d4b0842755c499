// Fuzz target: the calibration file "Qor8Cal.Dat" as the controllers load it, and as the save
// reads it again to keep the other controllers' entries. The first byte chooses the Retry
// answers, whether the save runs and which controller's block is loaded and written; the rest is
// the file. A file loaded without an error box must survive the save: the saved block comes back
// as written, every other byte exactly as the file held it.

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

// The file cut at its first 64 entries: the text before each entry, the entry, ..., and last
// everything after the 64th.
std::vector<std::string> Pieces(std::string text) {
  auto reader = qor8::SeqReader::FromText(text);
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (const auto& span : reader.ItemSpans(64)) {
    pieces.push_back(text.substr(at, span.begin - at));
    pieces.push_back(text.substr(span.begin, span.end - span.begin));
    at = span.end;
  }
  pieces.push_back(text.substr(at));
  return pieces;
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
  const auto before = Pieces(std::string(reinterpret_cast<const char*>(data), size));
  const auto after = Pieces(FileContents(kCalibrationFileName));
  Require(before.size() == 2 * 64 + 1 && after.size() == before.size());
  ScriptedDialogs again;
  CalibrationArray back{};
  LoadCalibrationFactors(back, block, again);
  Require(again.messages.empty());
  for (std::size_t k = 0; k < before.size(); ++k) {
    const int entry = static_cast<int>(k / 2) + 1;  // the entry a piece holds (odd k) or comes before
    const bool own = k % 2 == 1 && entry >= block && entry < block + kCalibrationBlockSize;
    Require(own ? back(entry) == kSaved : after[k] == before[k]);
  }
  return 0;
}
