#include "sine/ui/copy_data.h"

#include "common/clipboard_text.h"
#include "common/time_text.h"

namespace qor8 {
namespace {

constexpr int kHistoryLines = 1024;
constexpr int kCopiedSeries = 10;  // frequency, channels 1 to 8, drive

void HistoryLines(SineContext& ctx, ClipboardTable& out) {
  const ResponseHistory& h = ctx.state.history;
  for (int i = 1; i <= kHistoryLastPoint; ++i) {
    // A point the present run has not stored is copied as zeros, as the export writes it.
    const bool stored = i < h.StoredPointCount;
    for (int series = 1; series <= kCopiedSeries; ++series) out.Item(ClipboardSingle(stored ? h.At(i, series) : 0.0f));
    out.EndLine();
  }
  const std::string zeros = [] {
    std::string line;
    for (int k = 0; k < kCopiedSeries; ++k) line += "0,";
    return line;
  }();
  for (int i = kHistoryLastPoint + 1; i <= kHistoryLines; ++i) out.Line(zeros);
}

void ProfileRows(SineContext& ctx, ClipboardTable& out) {
  const SineProfile& p = ctx.state.profile;
  for (int n = 0; n <= 200; ++n) {
    for (float value : {ctx.Params(n), p.BreakpointFreq(n), p.BreakpointKind(n), p.BreakpointLevel(n),
                        p.BreakpointAbortDb(n), p.BreakpointExtra(n)}) {
      out.Item(ClipboardSingle(value));
    }
    out.Item(p.BreakpointComment(n));
    out.EndLine();
  }
}

void ReadingLines(SineContext& ctx, ClipboardTable& out) {
  const SineProfile& p = ctx.state.profile;
  const SineServo& s = ctx.state.servo;
  out.Line(p.ProfileFileName);
  out.Line(ctx.forms.Caption("lblTestTitle"));
  out.Line(p.AccelModel);
  out.Line(p.AccelSerial);
  out.Line(DateText(ctx.clock.Today()));
  out.Line(TimeOfDayText(ctx.clock.SecondsSinceMidnight()));
  for (float value : {ctx.state.run.ElapsedTime, ctx.state.run.HalfSweepCount, s.DisplayedLevel, s.Velocity,
                      s.Displacement}) {
    out.Line(ClipboardSingle(value));
  }
  out.Line(p.SubTitle1);
  out.Line(p.SubTitle2 + "  ");
}

}  // namespace

std::string BuildSineClipboardText(SineContext& ctx) {
  ClipboardTable out;
  HistoryLines(ctx, out);
  ProfileRows(ctx, out);
  ReadingLines(ctx, out);
  return out.Take();
}

}  // namespace qor8
