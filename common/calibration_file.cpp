#include "common/calibration_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/checked.h"
#include "common/not_loaded.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/whole_file.h"

namespace qor8 {
namespace {

constexpr const char* kKeptText = "The calibration factors in force stay as they were.";
constexpr const char* kLoadTitle = "Error Loading Calibration Factors File (Qor8Cal.Dat)";

// The box of a save refused for what the file holds.
std::string NotSavedText(const std::string& reason) {
  return std::string(kCalibrationFileName) + " was not saved: " + reason + " The file stays as it was.";
}

bool InBlock(int entry, int block) { return entry >= block && entry < block + kCalibrationBlockSize; }

constexpr std::size_t kEntries = CalibrationArray::Upper() - CalibrationArray::Lower() + 1;

// How many entries from the first must each lie on a line of their own: up to the one after
// this block's last. Where one of them shares a line with the one before it (a decimal comma,
// "0,95", makes two entries of one line), every later entry, this block's too, is read one place
// on from the line the file means it for. A line shared further on moves only other programs'
// entries, which go back as the file holds them.
std::size_t EntriesOneALine(int block) {
  return static_cast<std::size_t>(block - CalibrationArray::Lower() + kCalibrationBlockSize + 1);
}

// Why the file cannot be read as it is meant, if it cannot: entry `k` (from 0) of `entries`
// (from ItemSpans) shares its line with the one before it, both among EntriesOneALine(block).
std::optional<std::string> SharedLine(const SeqReader& reader, const std::vector<SeqReader::ItemSpan>& entries,
                                      int block, std::size_t k) {
  if (k == 0 || k >= EntriesOneALine(block) || k >= entries.size() || entries[k].line != entries[k - 1].line) {
    return std::nullopt;
  }
  return MoreThanOneValueReason(entries[k].line, reader.LineText(entries[k]));
}

bool EndsInLineEnd(const std::string& text) { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); }

// The file's text now and where its first 64 entries lie in it; nothing when it cannot be read
// or is no file of numbers at all (then memory gives every entry).
struct PresentFile {
  std::string text;
  std::vector<SeqReader::ItemSpan> entries;
  std::optional<std::string> sharedLine;  // see SharedLine
};

PresentFile ReadPresentFile(int block) {
  SeqReader reader;
  try {
    reader.Open(kCalibrationFileName);
    reader.RequireNumberData();
  } catch (const RunTimeError&) {
    return {};
  }
  PresentFile present{reader.Text(), reader.ItemSpans(kEntries), std::nullopt};
  for (std::size_t k = 0; k < present.entries.size() && !present.sharedLine; ++k) {
    present.sharedLine = SharedLine(reader, present.entries, block, k);
  }
  return present;
}

// The file as it is to be written: its present text with this block's entries replaced by
// `factors`, every other byte as it stands (other programs' entries with their blanks, however
// long, and whatever follows the 64th); entries the file lacks come from memory, a line each.
// A file whose entries do not lie where it means them (see SharedLine) raises 13: this block's
// would go over another program's.
std::string TextToSave(const CalibrationArray& factors, int block) {
  const PresentFile present = ReadPresentFile(block);
  if (present.sharedLine) {
    throw RunTimeError(kErrTypeMismatch, NotSavedText(*present.sharedLine));
  }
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


// A factor of this program's block as it may use it: 0 is 1, a factor is held within what its
// prompt accepts. Why the item is refused instead, if it is: it holds no number (a word, "nan":
// not a 0 to take as 1), one beyond a Single (or not 0 but too small for one), or a negative one.
std::optional<std::string> OwnFactorAsRead(const std::string& item, const std::string& where, float& factor) {
  SeqReader::NumberItem number;
  try {
    number = SeqReader::NumberOf(item);
  } catch (const RunTimeError&) {  // 6
    return OutOfRangeReason({where, item});
  }
  if (std::isnan(number.value)) return NoNumberReason({where, item});
  if (number.value < 0.0f) {
    return where + " holds a negative number (\"" + ItemAsQuoted(item) + "\"); a calibration factor is positive.";
  }
  factor = number.value == 0.0f ? 1.0f : std::clamp(number.value, kLowestCalibrationFactor, kHighestCalibrationFactor);
  return std::nullopt;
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

// Reads the 64 entries into `factors`. Why the file is not to be loaded, if it is not: the
// entry at fault and what it holds, or how many entries a short file holds.
std::optional<std::string> ReadFactors(SeqReader& reader, CalibrationArray& factors, int block) {
  const auto entries = reader.ItemSpans(EntriesOneALine(block));
  for (int i = CalibrationArray::Lower(); i <= CalibrationArray::Upper(); ++i) {
    if (auto shared = SharedLine(reader, entries, block, static_cast<std::size_t>(i - CalibrationArray::Lower()))) {
      return shared;
    }
    std::string item;
    try {
      item = reader.ReadText();
    } catch (const RunTimeError&) {  // 62: the file ends before the 64th entry
      return TooFewReason(static_cast<std::size_t>(i - CalibrationArray::Lower()), kEntries, "entry", "entries");
    }
    if (!InBlock(i, block)) {
      factors(i) = OtherEntryAsRead(item, factors(i));
    } else if (auto refusal = OwnFactorAsRead(item, "entry " + std::to_string(i), factors(i))) {
      return refusal;
    }
  }
  return std::nullopt;
}

}  // namespace

void LoadCalibrationFactors(CalibrationArray& inForce, int block, Dialogs& dialogs) {
  // The factors are read into a copy, taken only whole.
  SeqReader reader;
  const auto open = [&] { reader.Open(kCalibrationFileName); };
  if (!OpenForLoad(dialogs, kCalibrationFileName, kKeptText, open, LoaderBoxTitle(kLoadTitle, kCalibrationFileName))) {
    return;
  }
  CalibrationArray factors = inForce;
  std::optional<std::string> refusal;
  if (reader.HasData() && !reader.HoldsNumberData()) {
    refusal = NoNumberDataReason("calibration file");
  } else {
    refusal = ReadFactors(reader, factors, block);
  }
  if (refusal) {
    ShowNotLoaded(dialogs, NotLoadedText(kCalibrationFileName, *refusal, kKeptText), kLoadTitle);
    return;
  }
  inForce = factors;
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
