#include "shock/ui/waveshape_file.h"

#include <string_view>

#include "common/file_command_dialogs.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

namespace qor8 {
namespace {

constexpr const char* kPattern = "QorWaveC.*";
constexpr const char* kOpenTitle = "Qor-8 Open Custom Waveshape";

constexpr std::string_view kClassicalShapes[] = {
    "mnuShockShapeHalfsine", "mnuShockShapeTriangle", "mnuShockShapeTrap",
    "mnuShockShapeIPSaw",    "mnuShockShapeTPSaw",    "mnuShockShapeQuarter",
    "mnuShockShapeCusp",     "mnuShockShapeSineBurst"};

}  // namespace

float ParseWaveshapeValue(const std::string& item) {
  if (!IsNumericText(item)) Raise(kErrTypeMismatch);
  return SeqReader::NumberOf(item).value;  // 6 beyond a Single, or not 0 but too small for one
}

std::optional<MissingNumber> ReadWaveshape(Step& step, SeqReader& reader, PulseArray& staging) {
  std::string item;
  for (int i = 0; i < kWaveshapeValues; ++i) {
    step([&] { item = reader.ReadText(); });
    if (!IsNumericText(item)) return MissingNumber{"value " + std::to_string(i + 1), item};
    // Taken apart from the read, so Retry meets the same item again instead of the next one.
    step([&] { staging(i) = ParseWaveshapeValue(item); });
  }
  step([&] {
    for (int i = 0; i < kWaveshapeValues; ++i) {
      if (staging(i) != 0.0f) return;
    }
    throw RunTimeError(kErrInvalidCall, kNoPulseText);
  });
  return std::nullopt;
}

void ShockShapeCustomClick(ShockContext& ctx) {
  // The shape, its code and its mark change only with a waveshape taken whole: a cancelled
  // dialog or a refused file leaves the pulse in force, and the profile saved, as they were.
  const FileDialogResult chosen = ctx.dialogs.FileDialog(
      {FileDialogKind::Open, kOpenTitle,
       "All Waveshapes (QorWaveC.*)|QorWaveC.*|All WaveFiles (*.dat)|*.dat|All Files (*.*)|*.*",
       kPattern});
  if (chosen.cancelled || IsCancelledName(chosen.fileName, kPattern)) return;

  PulseArray staging = ctx.state.tables.CustomWaveshape;
  SeqReader reader;
  std::optional<MissingNumber> missing;
  const bool read = RunStep(ctx.dialogs, [&](Step& step) {
    step([&] { reader.Open(chosen.fileName, kWaveshapeMaxBytes); });
    missing = ReadWaveshape(step, reader, staging);
  });
  if (!read) return;
  if (missing) {
    ctx.dialogs.MessageBox(MissingNumberText(chosen.fileName, *missing, "The waveshape in force stays as it was."),
                           kOpenTitle, Buttons::Ok, Icon::Warning);
    return;
  }
  for (int i = 0; i < kWaveshapeValues; ++i) ctx.state.tables.CustomWaveshape(i) = staging(i);
  for (const auto item : kClassicalShapes) ctx.forms.SetChecked(item, false);
  ctx.forms.SetChecked("mnuShockShapeCustom", true);
  ctx.Params(kParamShape) = 9;
  ApplyProfile(ctx);
}

}  // namespace qor8
