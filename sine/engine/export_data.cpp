/*
 * Writes the recorded history, the settings with the profile table, and the closing readings as
 * three consecutive blocks through one SeqWriter. The name is checked and the elapsed time taken
 * before the writer is created, and Commit comes last, so an error raised in any block leaves the
 * target as it was.
 */
#include "sine/engine/export_data.h"

#include "common/number_format.h"
#include "common/seq_file.h"
#include "common/time_text.h"
#include "sine/engine/run_commands.h"

namespace qor8 {
namespace {

constexpr int kHistoryBlockLines = 1024;
constexpr int kExportedSeries = 10;  // frequency, channels 1 to 8, drive

void WriteHistory(SeqWriter& out, const ResponseHistory& h) {
  for (int point = 1; point <= kHistoryLastPoint; ++point) {
    const bool stored = point < h.StoredPointCount;
    for (int series = 1; series <= kExportedSeries; ++series) out.Item(stored ? h.At(point, series) : 0.0f);
    out.EndLine();
  }
  // Pads the block to 1024 lines, so the profile rows start at the same line however many points
  // were stored.
  for (int line = kHistoryLastPoint + 1; line <= kHistoryBlockLines; ++line) {
    for (int n = 0; n < kExportedSeries; ++n) out.Item(0);
    out.EndLine();
  }
}

void WriteProfileRows(SeqWriter& out, const SineContext& ctx) {
  const SineProfile& p = ctx.state.profile;
  for (int n = 0; n <= 200; ++n) {
    for (const ProfileValues* column :
         {&p.BreakpointFreq, &p.BreakpointKind, &p.BreakpointLevel, &p.BreakpointAbortDb, &p.BreakpointExtra}) {
      // The setting numbered n leads its row, ahead of the five profile columns and the comment:
      // seven items a row.
      if (column == &p.BreakpointFreq) out.Item(ctx.Params(n));
      out.Item((*column)(n));
    }
    out.Item(p.BreakpointComment(n));
    out.EndLine();
  }
}

void WriteReadings(SeqWriter& out, SineContext& ctx, float elapsedDays) {
  const SineEngineState& s = ctx.state;
  out.WriteLine(s.profile.ProfileFileName);
  out.WriteLine(ctx.forms.Caption("lblTestTitle"));
  out.WriteLine(s.profile.AccelModel);
  out.WriteLine(s.profile.AccelSerial);
  out.WriteLine(DateText(ctx.clock.Today()));
  out.WriteLine(TimeOfDayText(ctx.clock.SecondsSinceMidnight()));
  out.WriteLine(SignText(elapsedDays));
  out.WriteLine(s.run.HalfSweepCount);
  out.WriteLine(s.servo.DisplayedLevel);
  out.WriteLine(s.servo.Velocity);
  out.WriteLine(s.servo.Displacement);
  out.WriteLine(s.profile.SubTitle1);
  out.Item(s.profile.SubTitle2);
  // Four single-space items fill the last line up to five items.
  for (int n = 0; n < 4; ++n) out.Item(" ");
  out.EndLine();
}

}  // namespace

void ExportTestData(SineContext& ctx) {
  CheckFileName(ctx.state.run.ExportFileName);
  // Seconds to days: 8640 s of sweeping is written as 0.1.
  const float elapsedDays = SweepElapsedSeconds(ctx) / 86400.0f;
  SeqWriter out(ctx.state.run.ExportFileName);
  WriteHistory(out, ctx.state.history);
  WriteProfileRows(out, ctx);
  WriteReadings(out, ctx, elapsedDays);
  out.Commit();
}

}  // namespace qor8
