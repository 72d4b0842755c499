/*
 * Builds the clipboard text by letting three groups of rows append to one table: spectrum lines,
 * profile rows, then titles and readings. The order of the calls is the order of the rows, and a
 * reader finds a value by its position alone, so a row added or moved shifts all that follow.
 */
#include "random/ui/clipboard_data.h"

#include <cmath>

#include "common/clipboard_text.h"
#include "common/number_format.h"
#include "random/display/status_panel.h"
#include "random/engine/default_profile.h"

namespace qor8 {
namespace {

constexpr int kClipboardChannels = 8;
constexpr double kSpectrumFactor = 0.000055;

using TextTable = ClipboardTable;

std::string Single(double value) { return ClipboardSingle(value); }

std::string Double(double value) { return ClipboardDouble(value); }

void SpectrumLines(RandomContext& ctx, TextTable& out) {
  const SpectraAndAverages& s = ctx.state.spectra;
  const double scale = ctx.state.display.SpectrumScale;
  // Stops one short of LineCount because the closing row below takes the last place: 400 lines
  // give 399 spectrum rows and 400 rows in all.
  for (int i = 1; i <= s.LineCount - 1; ++i) {
    out.Item(Single(static_cast<float>(s.RangeMultiplier * s.LineSpacing * static_cast<float>(i))));
    for (int k = 1; k <= kClipboardChannels; ++k) {
      const double count = s.AverageCounts(k);
      const double a = count == 0 ? 0.0 : scale * s.ChannelSpectrumSums(k)(i) / count;
      out.Item(Double(a * a * kSpectrumFactor));
    }
    // Scaled, then squared into a density: a drive of 20 becomes 0.2 and is written as 0.04.
    const double d = s.DriveSpectrum(i) * 0.01;
    out.Item(Double(d * d));
    out.EndLine();
  }
  out.Item(Single(s.LineCount));
  // Nine zeros fill the row to the ten items of a spectrum row.
  for (int k = 0; k < 9; ++k) out.Item(Single(0));
  out.EndLine();
}

void ReadingLines(RandomContext& ctx, TextTable& out) {
  const ProfileAndFiles& p = ctx.state.profile;
  const LevelsAndServo& lv = ctx.state.levels;
  // The title as the label shows it (a spectral-limit warning included): a snapshot of the
  // screen, not the stored title.
  ClipboardNameLines(out, RandomProfileRecord(ctx), p.ProfileFileName, ctx.forms.Caption("lblTestTitle"), ctx.clock);
  for (float value : {ctx.state.testClock.ElapsedTimeValue, ctx.state.spectra.AverageCounts(1),
                      lv.MeasuredGrms, lv.MeasuredVel, lv.MeasuredDisp, lv.ReferenceGrms,
                      lv.ReferenceVel, lv.ReferenceDisp}) {
    out.Line(Single(value));
  }
  // The trailing blank is part of the row: -0.5 is written as "-.5 ".
  out.Line(Single(lv.ControlRms) + " ");
  out.Line(p.SubTitle1);
  out.Line(p.SubTitle2);
}

}  // namespace

std::string BuildClipboardText(RandomContext& ctx) {
  TextTable out;
  SpectrumLines(ctx, out);
  ClipboardProfileRows(out, RandomProfileRecord(ctx));
  ReadingLines(ctx, out);
  return out.Take();
}

}  // namespace qor8
