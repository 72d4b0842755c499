#include "common/calibration_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/checked.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/step_runner.h"

namespace qor8 {
namespace {

bool InBlock(int entry, int block) { return entry >= block && entry < block + kCalibrationBlockSize; }

// The file's present entries as it holds them, as far as it can be read; none when it is no
// file of numbers at all.
std::vector<std::string> PresentItems() {
  std::vector<std::string> items;
  try {
    SeqReader reader(kCalibrationFileName);
    reader.RequireNumberData();
    while (items.size() < static_cast<std::size_t>(CalibrationArray::Upper()) && reader.HasData()) {
      items.push_back(reader.ReadItemAsWritten());
    }
  } catch (const RunTimeError&) {
    // What could be read stays; the rest comes from memory.
  }
  return items;
}

// A factor of this program's block as it may use it: 0 is 1; a factor is held within what its
// prompt accepts, and one that is no positive number is refused.
float OwnFactorAsRead(int entry, float value) {
  if (value == 0.0f) return 1.0f;
  if (!(value > 0.0f) || !std::isfinite(value)) {
    throw RunTimeError(kErrInvalidCall, "Entry " + std::to_string(entry) + " of " + kCalibrationFileName +
                                            " is not a positive calibration factor.");
  }
  return std::clamp(value, kLowestCalibrationFactor, kHighestCalibrationFactor);
}

// Another program's entry, which this one never uses: taken as its number where a Single holds
// it, else the entry keeps its value; nothing in it refuses the file.
float OtherEntryAsRead(const std::string& item, float present) {
  try {
    return ToSingle(LeadingNumber(item));
  } catch (const RunTimeError&) {
    return present;  // beyond a Single
  }
}

}  // namespace

void LoadCalibrationFactors(CalibrationArray& factors, int block, Dialogs& dialogs) {
  SeqReader reader;
  RunStep(
      dialogs,
      [&](Step& step) {
        step([&] {
          reader.Open(kCalibrationFileName);
          reader.RequireNumberData();
        });
        for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
          if (!InBlock(i, block)) {
            step([&] { factors(i) = OtherEntryAsRead(reader.ReadText(), factors(i)); });
            continue;
          }
          float value = 0.0f;
          step([&] { value = reader.ReadSingle(); });
          // Taken apart from the read, so Retry meets the same value again, not the next one.
          step([&] { factors(i) = OwnFactorAsRead(i, value); });
        }
        step([&] { reader.Close(); });
      },
      LoaderBoxTitle("Error Loading Calibration Factors File (Qor8Cal.Dat)", kCalibrationFileName));
}

bool SaveCalibrationFactors(const CalibrationArray& factors, int block, Dialogs& dialogs) {
  const std::vector<std::string> present = PresentItems();
  // Entry i goes out as the file holds it now, or from memory where the file has no such entry.
  const auto writeEntry = [&](SeqWriter& writer, int i) {
    const auto index = static_cast<std::size_t>(i - CalibrationArray::Lower());
    if (!InBlock(i, block) && index < present.size()) {
      writer.ItemAsWritten(present[index]);
    } else {
      writer.Item(factors(i));
    }
    writer.EndLine();
  };

  std::optional<SeqWriter> writer;
  return RunStep(
      dialogs,
      [&](Step& step) {
        step([&] { writer.emplace(kCalibrationFileName); });
        for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
          step([&] { writeEntry(*writer, i); });
        }
        step([&] { writer->Commit(); });
      },
      StepBoxTitle{}, [&] { writer.reset(); });
}

}  // namespace qor8
