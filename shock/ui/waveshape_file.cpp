#include "shock/ui/waveshape_file.h"

#include <algorithm>
#include <cmath>
#include <map>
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

// How many values the lines of a waveshape hold, and the first line that holds that many.
struct Layout {
  std::size_t held = 0;
  int line = 0;
};

// The layout of `lines`: the count most of them hold (the smaller where two are as common: a
// decimal comma adds a value), leaving out the last, which may hold fewer, when there are others.
Layout LayoutOf(const std::vector<WaveshapeLine>& lines) {
  std::map<std::size_t, std::size_t> tally;
  const std::size_t judged = lines.size() > 1 ? lines.size() - 1 : lines.size();
  for (std::size_t k = 0; k < judged; ++k) ++tally[lines[k].held];
  Layout layout;
  std::size_t most = 0;
  for (const auto& [held, lineCount] : tally) {
    if (lineCount > most) {
      most = lineCount;
      layout.held = held;
    }
  }
  for (const WaveshapeLine& line : lines) {
    if (line.held == layout.held) {
      layout.line = line.number;
      break;
    }
  }
  return layout;
}

// Why `line` breaks the file's layout, if it does: every line holds as many values as the
// layout's, but the last, which may hold fewer. A line with one more (a decimal comma: "0,5")
// would move every later value one place on.
std::optional<std::string> LayoutFault(const WaveshapeLine& line, const Layout& layout, bool last) {
  const std::size_t held = line.held;
  if (held == layout.held || (held < layout.held && last)) return std::nullopt;
  if (layout.held == 1) return MoreThanOneValueReason(line.number, std::string(line.text));
  return "line " + std::to_string(line.number) + " holds " + std::to_string(held) +
         (held == 1 ? " value" : " values") + " where line " + std::to_string(layout.line) + " holds " +
         std::to_string(layout.held) + " (\"" + ItemAsQuoted(std::string(line.text)) + "\").";
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return IsDigits(text);
}

// A value is the demanded acceleration as a multiple of the test level; one this far beyond it
// is no shape a test asks for.
constexpr float kFarBeyondTestLevel = 100.0f;

// Whether the lone commas (no blank on either side) between the values of `line` up to the 1024th
// are fewer than its other separators: a line written with blanks after its commas, or alone.
bool LoneCommasUnusual(const WaveshapeLine& line) {
  const auto lone = std::count_if(line.items.begin() + 1, line.items.end(),
                                  [](const WaveshapeItem& item) { return item.separator == ","; });
  return 2 * static_cast<std::size_t>(lone) < line.items.size() - 1;
}

// Why item `k` of `line`, read as `value`, and the item before it look like one number written
// with a decimal comma ("0,999507" among values separated by ", "): a whole number and a run of
// digits joined by a lone comma on a line that separates its values otherwise, the digits read as
// a value far beyond the test level. A line written with lone commas throughout, or a fraction of
// few digits ("0,5"), does not show it.
std::optional<std::string> DecimalCommaFault(const WaveshapeLine& line, std::size_t k, float value,
                                             bool loneCommasUnusual) {
  const WaveshapeItem& before = line.items[k - 1];
  const WaveshapeItem& item = line.items[k];
  if (!loneCommasUnusual || item.separator != "," || !IsWholeNumber(before.written) || !IsDigits(item.written) ||
      std::fabs(value) < kFarBeyondTestLevel) {
    return std::nullopt;
  }
  const std::string joined = std::string(before.written) + "," + std::string(item.written);
  return "line " + std::to_string(line.number) + " holds \"" + ItemAsQuoted(joined) +
         "\", a number written with a decimal comma by its look: read as two values, the second is " +
         ItemAsQuoted(std::string(item.written)) + " times the test level.";
}

}  // namespace

std::optional<std::string> ReadWaveshape(std::string_view text, PulseArray& staging) {
  const std::vector<WaveshapeLine> lines = WaveshapeLines(text, kWaveshapeValues);
  const Layout layout = LayoutOf(lines);
  int i = 0;
  for (std::size_t n = 0; n < lines.size() && i < kWaveshapeValues; ++n) {
    const WaveshapeLine& line = lines[n];
    const bool loneCommasUnusual = LoneCommasUnusual(line);
    for (std::size_t k = 0; k < line.items.size(); ++k, ++i) {
      const MissingNumber value{"value " + std::to_string(i + 1), std::string(line.items[k].text)};
      if (!IsNumericText(value.written)) return NoNumberReason(value);
      try {
        staging(i) = ParseWaveshapeValue(value.written);
      } catch (const RunTimeError&) {  // 6: beyond a Single, or not 0 but too small for one
        return OutOfRangeReason(value);
      }
      // A line's layout once its first value is taken: what is first wrong on it is named.
      const auto fault = k == 0 ? LayoutFault(line, layout, n + 1 == lines.size())
                                : DecimalCommaFault(line, k, staging(i), loneCommasUnusual);
      if (fault) return fault;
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
  if (const auto refusal = ReadWaveshape(reader.Text(), staging)) {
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
