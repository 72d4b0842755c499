#include "shock/ui/waveshape_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/file_command_dialogs.h"
#include "common/not_loaded.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/ui/waveshape_values.h"

namespace qor8 {
namespace {

constexpr const char* kPattern = "QorWaveC.*";
constexpr const char* kOpenTitle = "Qor-8 Open Custom Waveshape";
constexpr const char* kKeptText = "The waveshape in force stays as it was.";

constexpr std::string_view kClassicalShapes[] = {
    "mnuShockShapeHalfsine", "mnuShockShapeTriangle", "mnuShockShapeTrap",
    "mnuShockShapeIPSaw",    "mnuShockShapeTPSaw",    "mnuShockShapeQuarter",
    "mnuShockShapeCusp",     "mnuShockShapeSineBurst"};

}  // namespace

float ParseWaveshapeValue(const std::string& item) {
  if (!IsNumericText(item)) Raise(kErrTypeMismatch);
  return SeqReader::NumberOf(item).value;  // 6 beyond a Single, or not 0 but too small for one
}

namespace {

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view WithoutSign(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return text;
}

bool IsWholeNumber(std::string_view text) { return IsDigits(WithoutSign(text)); }

// The digits after a decimal comma: a run of digits, then its exponent if any ("5", "5E-3").
bool IsFractionDigits(std::string_view text) {
  const std::size_t exponent = std::min(text.find_first_of("Ee"), text.size());
  return IsDigits(text.substr(0, exponent)) &&
         (exponent == text.size() || IsDigits(WithoutSign(text.substr(exponent + 1))));
}

// A comma with no blank on either side between item `k` of `line` and the one before it.
bool BareCommaBefore(const WaveshapeLine& line, std::size_t k) { return line.items[k].separator == ","; }

// Item `k` of `line` and the one before it as one number written with a decimal comma would
// give them: a whole number and the digits after the comma joined by a bare comma ("0,5",
// "1,5E-3"). Two numbers each with its point ("-0.5,-0.48"), or a sign after the comma, are
// two values.
bool CanBeOneNumber(const WaveshapeLine& line, std::size_t k) {
  return BareCommaBefore(line, k) && IsWholeNumber(line.items[k - 1].written) &&
         IsFractionDigits(line.items[k].written);
}

// Item `k` of `line` and the one before it can be one number, but the digits after the comma are
// zeros ("1,0", "2,00"): so read, the pair is the whole number before the comma, which a file
// writes without one. Such a pair shows no decimal comma by itself.
bool WholeAsOneNumber(const WaveshapeLine& line, std::size_t k) {
  const std::string_view digits = line.items[k].written;
  const std::size_t exponent = std::min(digits.find_first_of("Ee"), digits.size());
  return CanBeOneNumber(line, k) && digits.substr(0, exponent).find_first_not_of('0') == std::string_view::npos;
}

// Where a waveshape's layout shows a decimal comma. A line's count of values tells nothing by
// itself (a file may be wrapped at a width, or hold any count a line); what the separators are
// does. Where values are separated by bare commas, a decimal comma cannot be told from them.
struct CommaLayout {
  // Some bare comma makes a fraction of the items beside it ("0,5"), none joins two items that
  // cannot be one number ("1,-1"), and bare commas are fewer than the separators that hold a
  // blank or are line ends: such a comma is a decimal comma. Otherwise bare commas separate the
  // file's values, every one of them ("0,0" and "1,0" included).
  bool decimalComma = false;
  // Every line holds one value but a few that hold two joined by a bare comma.
  bool oneValueLines = false;
};

CommaLayout CommaLayoutOf(const std::vector<WaveshapeLine>& lines) {
  std::size_t oneValue = 0, twoJoined = 0, otherLines = 0;
  std::size_t fractions = 0, twoNumbers = 0, bareCommas = 0;
  std::size_t blanksOrLineEnds = lines.empty() ? 0 : lines.size() - 1;
  for (const WaveshapeLine& line : lines) {
    const std::size_t held = line.items.size();
    ++(held == 1 ? oneValue : held == 2 && BareCommaBefore(line, 1) ? twoJoined : otherLines);
    for (std::size_t k = 1; k < held; ++k) {
      if (!BareCommaBefore(line, k)) {
        ++blanksOrLineEnds;
        continue;
      }
      ++bareCommas;
      if (!CanBeOneNumber(line, k)) {
        ++twoNumbers;
      } else if (!WholeAsOneNumber(line, k)) {
        ++fractions;
      }
    }
  }
  return {twoNumbers == 0 && fractions > 0 && bareCommas < blanksOrLineEnds, otherLines == 0 && twoJoined < oneValue};
}

// Why item `k` of `line` and the item before it are one number written with a decimal comma.
std::string DecimalCommaReason(const WaveshapeLine& line, std::size_t k, bool oneValueLines) {
  if (oneValueLines) return MoreThanOneValueReason(line.number, std::string(line.text));
  const std::string digits(line.items[k].written);
  std::string second = digits;
  try {
    second = GeneralText(ParseWaveshapeValue(digits));
  } catch (const RunTimeError&) {  // beyond a Single: said as written
  }
  return "line " + std::to_string(line.number) + " holds \"" +
         ItemAsQuoted(std::string(line.items[k - 1].written) + "," + digits) +
         "\", a number written with a decimal comma by its look: read as two values, the second is " +
         ItemAsQuoted(second) + " times the test level.";
}

}  // namespace

std::optional<std::string> ReadWaveshape(std::string_view text, PulseArray& staging) {
  const std::vector<WaveshapeLine> lines = WaveshapeLines(text, kWaveshapeValues);
  const CommaLayout commas = CommaLayoutOf(lines);
  int i = 0;
  for (std::size_t n = 0; n < lines.size() && i < kWaveshapeValues; ++n) {
    const WaveshapeLine& line = lines[n];
    for (std::size_t k = 0; k < line.items.size(); ++k, ++i) {
      // The item after the 1024th counts only as the rest of a number split by a decimal comma.
      if (k > 0 && commas.decimalComma && CanBeOneNumber(line, k)) {
        return DecimalCommaReason(line, k, commas.oneValueLines);
      }
      if (i == kWaveshapeValues) break;
      const MissingNumber value{"value " + std::to_string(i + 1), std::string(line.items[k].text)};
      if (!IsNumericText(value.written)) return NoNumberReason(value);
      try {
        staging(i) = ParseWaveshapeValue(value.written);
      } catch (const RunTimeError&) {  // 6: beyond a Single, or not 0 but too small for one
        return OutOfRangeReason(value);
      }
    }
  }
  if (i < kWaveshapeValues) {
    return TooFewReason(static_cast<std::size_t>(i), kWaveshapeValues, "value", "values");
  }
  for (int k = 0; k < kWaveshapeValues; ++k) {
    if (staging(k) != 0.0f) return std::nullopt;
  }
  return kNoPulseReason;
}

void ShockShapeCustomClick(ShockContext& ctx) {
  // The shape, its code and its mark change only with a waveshape taken whole: a cancelled
  // dialog or a refused file leaves the pulse in force, and the profile saved, as they were.
  const FileDialogResult chosen = ctx.dialogs.FileDialog(
      {FileDialogKind::Open, kOpenTitle,
       "All Waveshapes (QorWaveC.*)|QorWaveC.*|All WaveFiles (*.dat)|*.dat|All Files (*.*)|*.*",
       kPattern});
  if (chosen.cancelled || IsCancelledName(chosen.fileName, kPattern)) return;

  SeqReader reader;
  if (!OpenForLoad(ctx.dialogs, chosen.fileName, kKeptText, [&] { reader.Open(chosen.fileName, kWaveshapeMaxBytes); })) {
    return;
  }
  PulseArray staging = ctx.state.tables.CustomWaveshape;
  if (const auto refusal = ReadWaveshape(reader.Data(), staging)) {
    ShowNotLoaded(ctx.dialogs, NotLoadedText(chosen.fileName, *refusal, kKeptText), kOpenTitle);
    return;
  }
  for (int i = 0; i < kWaveshapeValues; ++i) ctx.state.tables.CustomWaveshape(i) = staging(i);
  for (const auto item : kClassicalShapes) ctx.forms.SetChecked(item, false);
  ctx.forms.SetChecked("mnuShockShapeCustom", true);
  ctx.Params(kParamShape) = 9;
  ApplyProfile(ctx);
}

}  // namespace qor8
