/*
 * Builds the clipboard table in three blocks, in the order history, profile rows, readings. All
 * three append to one text, so their order fixes the line number of each value.
 */
#include "sine/ui/copy_data.h"

#include "common/clipboard_text.h"
#include "sine/engine/default_profile.h"

namespace qor8 {
namespace {

constexpr int kHistoryLines = 1024;
constexpr int kCopiedSeries = 10;  // frequency, channels 1 to 8, drive

// A stored count of 2 means only point 1 is real; later points become zeros even if the history
// still holds old values.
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

// The five readings and two sub-titles follow the name lines and close the table.
void ReadingLines(SineContext& ctx, ClipboardTable& out) {
  const SineProfile& p = ctx.state.profile;
  const SineServo& s = ctx.state.servo;
  ClipboardNameLines(out, SineProfileRecord(ctx), p.ProfileFileName, ctx.forms.Caption("lblTestTitle"), ctx.clock);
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
  ClipboardProfileRows(out, SineProfileRecord(ctx));
  ReadingLines(ctx, out);
  return out.Take();
}

}  // namespace qor8
