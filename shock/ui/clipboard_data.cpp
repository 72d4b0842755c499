/*
 * Builds the clipboard text by letting three parts append to one table: the sample lines, the
 * settings and profile rows, then the names and results. The order of the calls is the order of
 * the lines, so moving one shifts the rows a reader finds by position. Values are scaled here, and
 * the number formatting is left to the clipboard helpers.
 */
#include "shock/ui/clipboard_data.h"

#include "common/clipboard_text.h"
#include "shock/engine/default_profile.h"

namespace qor8 {
namespace {

constexpr int kClipboardChannels = 8;

void SampleLines(ShockContext& ctx, ClipboardTable& out) {
  const PulseTables& t = ctx.state.tables;
  const PulseMeasurement& p = ctx.state.pulse;
  const BoardState& b = ctx.board;
  // With a count of 0 the stride would be 0 and every line would repeat the same elements, so 8
  // stands in for it.
  const int perScan = b.ChannelCount > 0 ? b.ChannelCount : kClipboardChannels;
  const double level = p.TestLevel;
  for (int i = 1; i <= kClipboardSampleLines; ++i) {
    out.Item(ClipboardDouble(i * 0.7812 / t.RateMultiplier));
    for (int k = 1; k <= kClipboardChannels; ++k) {
      const int at = i * perScan + k - 1;
      const double sample = at <= p.ScanData.Upper() ? p.ScanData(at) : 0;
      out.Item(ClipboardSingle((sample - p.AdcZeroOffset) / b.ChannelScale(k)));
    }
    out.Item(ClipboardDouble(t.ReferencePulse(i) * level * 0.0125));
    // The drive table is centred on 128: an entry of 228 at level 10 gives (228 - 128) * 0.01 * 10
    // = 10.
    out.Item(ClipboardDouble((t.DriveTable(i) - 128) * 0.01 * level));
    out.EndLine();
  }
}

void ResultLines(ShockContext& ctx, ClipboardTable& out) {
  const ShockProfile& p = ctx.state.profile;
  const TracePeaks& peaks = ctx.state.peaks;
  ClipboardNameLines(out, ShockProfileRecord(ctx), p.ProfileFileName, ctx.forms.Caption("lblTestTitle"), ctx.clock);
  out.Line(ClipboardSingle(0));
  // The braced list only compiles while its items share one type, so a new result must be a float
  // too.
  for (float value : {ctx.state.run.ShockCount, ctx.state.pulse.MeasuredPeak,
                      peaks.LastPulse.Velocity, 2 * peaks.LastPulse.Displacement,
                      peaks.Reference.Accel, peaks.Reference.Velocity,
                      2 * peaks.Reference.Displacement}) {
    out.Line(ClipboardSingle(value));
  }
  out.Line(ClipboardDouble(ctx.state.pulse.DriveLevel * 0.025) + " ");
  out.Line(p.SubTitle1);
  out.Line(p.SubTitle2);
}

}  // namespace

std::string BuildClipboardText(ShockContext& ctx) {
  ClipboardTable out;
  SampleLines(ctx, out);
  ClipboardProfileRows(out, ShockProfileRecord(ctx));
  ResultLines(ctx, out);
  return out.Take();
}

}  // namespace qor8
