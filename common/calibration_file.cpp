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
#include "common/whole_file.h"

namespace qor8 {
namespace {

bool InBlock(int entry, int block) { return entry >= block && entry < block + kCalibrationBlockSize; }

constexpr std::size_t kEntries = CalibrationArray::Upper() - CalibrationArray::Lower() + 1;

bool EndsInLineEnd(const std::string& text) { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); }

// The file's text now and where its first 64 entries lie in it; nothing when it cannot be read
// or is no file of numbers at all (then memory gives every entry).
struct PresentFile {
  std::string text;
  std::vector<SeqReader::ItemSpan> entries;
};

PresentFile ReadPresentFile() {
  try {
    SeqReader reader(kCalibrationFileName);
    reader.RequireNumberData();
    return {reader.Text(), reader.ItemSpans(kEntries)};
  } catch (const RunTimeError&) {
    return {};
  }
}

// The file as it is to be written: its present text with this block's entries replaced by
// `factors`, every other byte as it stands (other programs' entries with their blanks, however
// long, and whatever follows the 64th); entries the file lacks come from memory, a line each.
std::string TextToSave(const CalibrationArray& factors, int block) {
  const PresentFile present = ReadPresentFile();
  std::string out;
  std::size_t copied = 0;
  for (std::size_t k = 0; k < present.entries.size(); ++k) {
    const int entry = CalibrationArray::Lower() + static_cast<int>(k);
    if (!InBlock(entry, block)) continue;
    out.append(present.text, copied, present.entries[k].begin - copied);
    out += NumberItemText(factors(entry));
    copied = present.entries[k].end;
  }
  out.append(present.text, copied);
  if (present.entries.size() == kEntries) return out;
  const int last = CalibrationArray::Lower() + static_cast<int>(present.entries.size()) - 1;
  const bool lastOpen = !present.entries.empty() && present.entries.back().openQuote && !InBlock(last, block);
  if (lastOpen) out += '"';  // its text ends here, not in the entries that follow
  if (!out.empty() && !EndsInLineEnd(out)) out += "\r\n";
  for (auto k = present.entries.size(); k < kEntries; ++k) {
    out += NumberItemText(factors(CalibrationArray::Lower() + static_cast<int>(k))) + "\r\n";
  }
  return out;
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

void LoadCalibrationFactors(CalibrationArray& inForce, int block, Dialogs& dialogs) {
  // Read into a copy, taken only whole: a read cancelled part way leaves every factor as it was.
  CalibrationArray factors = inForce;
  SeqReader reader;
  const bool read = RunStep(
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
  if (read) inForce = factors;
}

bool SaveCalibrationFactors(const CalibrationArray& factors, int block, Dialogs& dialogs) {
  std::optional<WholeFile> file;
  std::string text;
  return RunStep(
      dialogs,
      [&](Step& step) {
        step([&] { file.emplace(kCalibrationFileName); });
        // Read as late as possible: another controller may have saved its block meanwhile.
        step([&] { text = TextToSave(factors, block); });
        step([&] { file->Commit(text); });
      },
      StepBoxTitle{}, [&] { file.reset(); });
}

}  // namespace qor8
