#include "common/calibration_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/step_runner.h"

namespace qor8 {
namespace {

// The file's present entries over `values`, as far as the file can be read.
void OverlayFileEntries(CalibrationArray& values) {
  try {
    SeqReader reader(kCalibrationFileName);
    for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
      if (!reader.HasData()) return;
      values(i) = reader.ReadSingle();
    }
  } catch (const RunTimeError&) {
    // What could be read stays; the rest comes from memory.
  }
}

// The last entry of the three controllers' blocks; the entries after it are nobody's.
constexpr int kLastChannelEntry = kShockCalibrationBlock + 15;

// A value read for `entry` as the program may use it: 0 is 1; a channel's factor is held
// within what its prompt accepts, and one that is no positive number is refused.
float FactorAsRead(int entry, float value) {
  if (value == 0.0f) return 1.0f;
  if (entry > kLastChannelEntry) return value;
  if (!(value > 0.0f) || !std::isfinite(value)) {
    throw RunTimeError(kErrInvalidCall, "Entry " + std::to_string(entry) + " of " + kCalibrationFileName +
                                            " is not a positive calibration factor.");
  }
  return std::clamp(value, kLowestCalibrationFactor, kHighestCalibrationFactor);
}

}  // namespace

void LoadCalibrationFactors(CalibrationArray& factors, Dialogs& dialogs) {
  SeqReader reader;
  RunStep(
      dialogs,
      [&](Step& step) {
        step([&] {
          reader.Open(kCalibrationFileName);
          reader.RequireNumberData();
        });
        for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
          float value = 0.0f;
          step([&] { value = reader.ReadSingle(); });
          // Taken apart from the read, so Retry meets the same value again, not the next one.
          step([&] { factors(i) = FactorAsRead(i, value); });
        }
        step([&] { reader.Close(); });
      },
      LoaderBoxTitle("Error Loading Calibration Factors File (Qor8Cal.Dat)", kCalibrationFileName));
}

bool SaveCalibrationFactors(const CalibrationArray& factors, int block, Dialogs& dialogs) {
  CalibrationArray values = factors;
  OverlayFileEntries(values);
  for (int i = block; i < block + 16; ++i) values(i) = factors(i);

  std::optional<SeqWriter> writer;
  return RunStep(
      dialogs,
      [&](Step& step) {
        step([&] { writer.emplace(kCalibrationFileName); });
        for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
          step([&] { writer->WriteLine(values(i)); });
        }
        step([&] { writer->Commit(); });
      },
      StepBoxTitle{}, [&] { writer.reset(); });
}

}  // namespace qor8
