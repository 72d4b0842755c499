/*
 * Turns the averaged spectra, the parameter and breakpoint tables and the test readings into one
 * text file. The spectra are computed into rows in memory first, because their divisions and
 * squares can fail; then a writer is opened and the three sections are written in a fixed order.
 * The output takes the place of an earlier export at the final commit, so that call has to stay
 * last.
 */
#include "random/report/export_data.h"

#include <array>
#include <cmath>
#include <vector>

#include "common/checked.h"
#include "common/export_names.h"
#include "common/number_format.h"
#include "common/seq_file.h"
#include "random/display/status_panel.h"
#include "random/engine/channel_spectra.h"
#include "random/engine/profile_validation.h"

namespace qor8 {
namespace {

struct SpectraRow {
  float frequency;
  std::array<double, 8> channels;
  double drive;
};

// A value that may go into the file; raises 6 for infinity or NaN.
double Finite(double value) {
  if (!std::isfinite(value)) Raise(kErrOverflow);
  return value;
}

std::vector<SpectraRow> SpectraRows(const RandomContext& ctx) {
  const SpectraAndAverages& s = ctx.state.spectra;
  const double scale = ctx.state.display.SpectrumScale;
  const float hzPerLine = s.RangeMultiplier * s.LineSpacing;
  std::vector<SpectraRow> rows;
  for (int i = 1; i <= s.LineCount - 1; ++i) {
    SpectraRow row{};
    row.frequency = SingleDigits(hzPerLine * static_cast<float>(i));
    for (int k = 1; k <= 8; ++k) {
      // A count of 0 raises 11 here. With scale 2, a sum of 80 and a count of 4 this is 40, and
      // the exported value is 1600 * 0.000055 = 0.088.
      const double perAverage =
          CheckedDivide(scale * s.ChannelSpectrumSums(k)(i), s.AverageCounts(k));
      row.channels[static_cast<std::size_t>(k - 1)] =
          DoubleDigits(Finite(perAverage * perAverage * 0.000055));
    }
    const double drive = s.DriveSpectrum(i) * 0.01;
    row.drive = DoubleDigits(Finite(drive * drive));
    rows.push_back(row);
  }
  return rows;
}

void WriteSpectra(SeqWriter& out, const std::vector<SpectraRow>& rows, int lineCount) {
  for (const SpectraRow& row : rows) {
    out.Item(row.frequency);
    for (double v : row.channels) out.Item(v);
    out.Item(row.drive);
    out.EndLine();
  }
  // The spectra section ends with a row of the same ten fields: the line count and nine zeros.
  if (lineCount < 1) return;
  out.Item(lineCount);
  for (int n = 0; n < 9; ++n) out.Item(0);
  out.EndLine();
}

void WriteProfileRows(SeqWriter& out, const RandomContext& ctx) {
  const ProfileAndFiles& p = ctx.state.profile;
  // Parameter n and breakpoint n share a row only by index, which gives 201 rows of seven fields.
  for (int n = 0; n <= 200; ++n) {
    out.Item(SingleDigits(ctx.Params(n)));
    out.Item(SingleDigits(p.BreakpointFreq(n)));
    out.Item(SingleDigits(p.BreakpointKind(n)));
    out.Item(SingleDigits(p.BreakpointLevel(n)));
    out.Item(SingleDigits(p.BreakpointAbortDb(n)));
    out.Item(SingleDigits(p.BreakpointExtra(n)));
    out.Item(p.BreakpointComment(n));
    out.EndLine();
  }
}

void WriteReadings(SeqWriter& out, RandomContext& ctx) {
  const ProfileAndFiles& p = ctx.state.profile;
  const LevelsAndServo& l = ctx.state.levels;
  // The title is asked for here and not read from the caption, which may be showing the spectral
  // warning at the time.
  const std::string title = PresentTestTitle(ctx);
  WriteExportNames(out, {p.ProfileFileName, title, p.AccelModel, p.AccelSerial}, ctx.clock);
  out.WriteLine(SignText(ctx.state.testClock.ElapsedTimeValue));
  for (float v : {ctx.state.spectra.AverageCounts(1), l.MeasuredGrms, l.MeasuredVel,
                  l.MeasuredDisp, l.ReferenceGrms, l.ReferenceVel, l.ReferenceDisp,
                  l.ControlRms}) {
    out.WriteLine(SingleDigits(v));
  }
  out.WriteLine(p.SubTitle1);
  out.WriteLine(p.SubTitle2);
  out.WriteLine(std::string(" "));
}

}  // namespace

void ExportTestData(RandomContext& ctx) {
  const std::string& path = ctx.state.profile.ExportFileName;
  CheckFileName(path);
  // Checked before the rows are formed, so the user gets the export's own text and not the plain
  // division error, which has the same number.
  if (!TestDataTaken(ctx.state.spectra)) throw RunTimeError(kErrDivisionByZero, kNoTestDataText);
  const std::vector<SpectraRow> rows = SpectraRows(ctx);
  // The profile rows and readings are formatted while the writer is open; an error there leaves by
  // exception before the commit.
  SeqWriter out(path);
  WriteSpectra(out, rows, ctx.state.spectra.LineCount);
  WriteProfileRows(out, ctx);
  WriteReadings(out, ctx);
  out.Commit();
}

}  // namespace qor8
