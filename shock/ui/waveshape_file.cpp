#include "shock/ui/waveshape_file.h"

#include <string_view>
#include <vector>

#include "common/file_command_dialogs.h"
#include "common/not_loaded.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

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

// The values from `spans`[first] on that lie on its line.
std::size_t ValuesOnLine(const std::vector<SeqReader::ItemSpan>& spans, std::size_t first) {
  std::size_t last = first;
  while (last + 1 < spans.size() && spans[last + 1].line == spans[first].line) ++last;
  return last - first + 1;
}

// Why the line that begins with `spans`[first] breaks the file's layout, if it does: every line
// holds as many values as the first, but the file's last may hold fewer. A line with one more (a
// decimal comma: "0,5") would move every later value one place on.
std::optional<std::string> LayoutFault(const SeqReader& reader, const std::vector<SeqReader::ItemSpan>& spans,
                                       std::size_t first) {
  const std::size_t due = ValuesOnLine(spans, 0);
  const std::size_t held = ValuesOnLine(spans, first);
  const bool last = first + held == spans.size();
  if (held == due || (held < due && last)) return std::nullopt;
  if (due == 1) return MoreThanOneValueReason(spans[first].line, reader.LineText(spans[first]));
  return "line " + std::to_string(spans[first].line) + " holds " + std::to_string(held) +
         (held == 1 ? " value" : " values") + " where line " + std::to_string(spans[0].line) + " holds " +
         std::to_string(due) + " (\"" + ItemAsQuoted(reader.LineText(spans[first])) + "\").";
}

}  // namespace

std::optional<std::string> ReadWaveshape(SeqReader& reader, PulseArray& staging) {
  // Enough to see whether the line of the 1024th value holds more values than the first line,
  // and whether a line follows it.
  const auto spans = reader.ItemSpans(2 * kWaveshapeValues);
  for (int i = 0; i < kWaveshapeValues; ++i) {
    std::string item;
    try {
      item = reader.ReadText();
    } catch (const RunTimeError&) {  // 62: the file ends before the last value
      return TooFewReason(static_cast<std::size_t>(i), kWaveshapeValues, "value", "values");
    }
    const MissingNumber value{"value " + std::to_string(i + 1), item};
    if (!IsNumericText(item)) return NoNumberReason(value);
    try {
      staging(i) = ParseWaveshapeValue(item);
    } catch (const RunTimeError&) {  // 6: beyond a Single, or not 0 but too small for one
      return OutOfRangeReason(value);
    }
    // A line's layout once its first value is taken: what is first wrong on it is named.
    const auto at = static_cast<std::size_t>(i);
    if (i == 0 || spans[at].line != spans[at - 1].line) {
      if (auto fault = LayoutFault(reader, spans, at)) return fault;
    }
  }
  for (int i = 0; i < kWaveshapeValues; ++i) {
    if (staging(i) != 0.0f) return std::nullopt;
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
  if (const auto refusal = ReadWaveshape(reader, staging)) {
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
