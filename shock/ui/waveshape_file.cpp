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

// A whole number that may be written with its thousands grouped by points: one to three digits,
// then one or more groups of a point and three digits ("1.498", "-12.345.678").
bool MayBeGroupedWholeNumber(std::string_view text) {
  text = WithoutSign(text);
  const std::size_t lead = text.find('.');
  if (lead == std::string_view::npos || lead == 0 || lead > 3 || !IsDigits(text.substr(0, lead))) return false;
  text.remove_prefix(lead);
  for (; !text.empty(); text.remove_prefix(4)) {
    if (text.size() < 4 || text[0] != '.' || !IsDigits(text.substr(1, 3))) return false;
  }
  return true;
}

// The digits after a decimal comma: a run of digits, then its exponent if any ("5", "5E-3").
bool IsFractionDigits(std::string_view text) {
  const std::size_t exponent = std::min(text.find_first_of("Ee"), text.size());
  return IsDigits(text.substr(0, exponent)) &&
         (exponent == text.size() || IsDigits(WithoutSign(text.substr(exponent + 1))));
}

// A comma with no blank on either side between item `k` of `line` and the one before it.
bool BareCommaBefore(const WaveshapeLine& line, std::size_t k) { return line.items[k].separator == ","; }

bool IsNumberItem(const WaveshapeLine& line, std::size_t k) { return IsNumericText(line.items[k].text); }

// The bare comma before item `k` of `line` stands between two digits ("0,5", "1,000000",
// "0,000;0"), or starts the line before a digit (",5"): it may be a decimal comma, whatever else
// the file uses between its values.
bool MayBeDecimalComma(const WaveshapeLine& line, std::size_t k) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string_view before = line.items[k - 1].written, after = line.items[k].written;
  const bool digitBefore = before.empty() ? k == 1 : isDigit(before.back());
  return BareCommaBefore(line, k) && digitBefore && !after.empty() && isDigit(after.front());
}

// The bare comma before item `k` of `line` separates values, whatever the file's other commas
// are: the numbers beside it cannot be one number written with a decimal comma ("-0.5,-0.48",
// "1,-1", "0,0.5"; "1.498,89" can, its thousands grouped by points), or the number after it is
// followed by another bare comma and a number, and a number holds one decimal comma at most
// ("0,1,1").
bool SeparatesValues(const WaveshapeLine& line, std::size_t k) {
  if (!BareCommaBefore(line, k) || !IsNumberItem(line, k - 1) || !IsNumberItem(line, k)) return false;
  const std::string_view before = line.items[k - 1].written;
  const bool oneNumber =
      (IsWholeNumber(before) || MayBeGroupedWholeNumber(before)) && IsFractionDigits(line.items[k].written);
  return !oneNumber || (k + 1 < line.items.size() && BareCommaBefore(line, k + 1) && IsNumberItem(line, k + 1));
}

// A file whose writer separates values with bare commas shows it somewhere in what is read; one
// written with decimal commas never does (its values are separated by blanks, tabs, line ends or
// semicolons). Where nothing shows it, a bare comma between two digits cannot be told from a
// decimal comma, fixed decimals ("1,00", "0,000000") and one value a line included.
bool BareCommasSeparate(const std::vector<WaveshapeLine>& lines) {
  for (const WaveshapeLine& line : lines) {
    for (std::size_t k = 1; k < line.items.size(); ++k) {
      if (SeparatesValues(line, k)) return true;
    }
  }
  return false;
}

std::string MayBeDecimalCommaReason(const WaveshapeLine& line, std::size_t k) {
  const std::string pair = std::string(line.items[k - 1].written) + "," + std::string(line.items[k].written);
  const std::string holds = "line " + std::to_string(line.number) + " holds \"" + ItemAsQuoted(pair) + "\", ";
  if (pair.find(';') != std::string::npos) {
    return holds + "with a decimal comma among values separated by semicolons: write decimal points, and "
                   "commas, blanks or line ends between values.";
  }
  return holds + "where the comma may be a decimal comma or separate two values, and nothing in the file tells "
                 "which: write decimal points.";
}

// Why `lines` are not read, if a bare comma that may be a decimal comma makes them so: the first
// up to the one before the item after the 1024th (the rest of the 1024th value if it is one).
std::optional<std::string> MayBeDecimalCommaReason(const std::vector<WaveshapeLine>& lines) {
  if (BareCommasSeparate(lines)) return std::nullopt;
  std::size_t before = 0;  // the items of the lines before
  for (const WaveshapeLine& line : lines) {
    for (std::size_t k = 1; k < line.items.size() && before + k <= kWaveshapeValues; ++k) {
      if (MayBeDecimalComma(line, k)) return MayBeDecimalCommaReason(line, k);
    }
    before += line.items.size();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadWaveshape(std::string_view text, PulseArray& staging) {
  const std::vector<WaveshapeLine> lines = WaveshapeLines(text, kWaveshapeValues);
  if (auto refusal = MayBeDecimalCommaReason(lines)) return refusal;
  int i = 0;
  for (std::size_t n = 0; n < lines.size() && i < kWaveshapeValues; ++n) {
    const WaveshapeLine& line = lines[n];
    for (std::size_t k = 0; k < line.items.size(); ++k, ++i) {
      if (i == kWaveshapeValues) break;
      const MissingNumber value{"line " + std::to_string(line.number) + ", value " + std::to_string(i + 1),
                                std::string(line.items[k].text)};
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
