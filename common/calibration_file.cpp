#include "common/calibration_file.h"

#include <optional>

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
          step([&] {
            const float value = reader.ReadSingle();
            factors(i) = value == 0.0f ? 1.0f : value;
          });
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
