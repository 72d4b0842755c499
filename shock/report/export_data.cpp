/*
 * Writes the last pulse, the settings and the test's readings as one text file of three blocks.
 * ExportTestData checks the name and forms the sample rows before it opens the writer, then writes
 * samples, settings and trailer in that order and commits last. Readers find values by line
 * position, so a row added or dropped in one block shifts everything after it.
 */
#include "shock/report/export_data.h"

#include <array>
#include <vector>

#include "common/checked.h"
#include "common/export_names.h"
#include "common/number_format.h"
#include "common/seq_file.h"
#include "shock/report/scan_sample.h"

namespace qor8 {
namespace {

// Holds finished values, so the divisions that can fail are over before writing starts.
struct SampleRow {
  double time;
  std::array<float, 8> channels;
  double drive;
};

// Scans 1 to 1023: the time in ms, channels 1 to 8 in g (no calibration factor) and the drive
// scaled by the test level.
std::vector<SampleRow> SampleRows(const ShockContext& ctx) {
  const float rate = ctx.state.tables.RateMultiplier;
  std::vector<SampleRow> rows;
  rows.reserve(1023);
  for (int i = 1; i <= 1023; ++i) {
    SampleRow row{};
    row.time = DoubleDigits(CheckedDivide(i * 0.7812, rate));
    for (int k = 1; k <= 8; ++k) {
      const float sample = ChannelSample(ctx, k, i);
      const float g = ToSingle(CheckedDivide(sample, ctx.board.ChannelScale(k)));
      row.channels[static_cast<std::size_t>(k - 1)] = SingleDigits(g);
    }
    // A table value of 128 is zero drive; 0 at test level 15 gives -1.28 x 15 = -19.2.
    const double drive = (ctx.state.tables.DriveTable(i) - 128) * 0.01 * ctx.state.pulse.TestLevel;
    row.drive = DoubleDigits(drive);
    rows.push_back(row);
  }
  return rows;
}

void WriteSampleRows(SeqWriter& out, const std::vector<SampleRow>& rows) {
  for (const SampleRow& row : rows) {
    out.Item(row.time);
    for (float v : row.channels) out.Item(v);
    out.Item(row.drive);
    out.EndLine();
  }
}

void WriteSettingsRows(SeqWriter& out, const ShockContext& ctx) {
  const ShockProfile& p = ctx.state.profile;
  // Both ends count, which makes 201 rows; a row's place in the block is its parameter number.
  for (int n = 0; n <= 200; ++n) {
    out.Item(SingleDigits(ctx.Params(n)));
    for (const ProfileValues& column : p.Columns) out.Item(SingleDigits(column(n)));
    out.Item(p.Comments(n));
    out.EndLine();
  }
}

void WriteTrailer(SeqWriter& out, const ShockContext& ctx) {
  const ShockEngineState& s = ctx.state;
  const PeakSet& response = s.peaks.LastPulse;
  const PeakSet& reference = s.peaks.Reference;
  const std::string title = ctx.forms.Caption("lblTestTitle");
  const ShockProfile& p = s.profile;
  WriteExportNames(out, {p.ProfileFileName, title, p.AccelModel, p.AccelSerial}, ctx.clock);
  out.WriteLine(std::string(" "));
  // Displacements are doubled to give peak to peak, so 1.5 is written as 3.
  for (float v : {s.run.ShockCount, s.pulse.MeasuredPeak, response.Velocity,
                  2 * response.Displacement, reference.Accel, reference.Velocity,
                  2 * reference.Displacement}) {
    out.WriteLine(SingleDigits(ToSingle(v)));
  }
  // Scales the drive level to per cent: 4000 becomes 100.
  out.WriteLine(DoubleDigits(s.pulse.DriveLevel * 0.025));
  out.WriteLine(s.profile.SubTitle1);
  out.WriteLine(s.profile.SubTitle2);
  out.WriteLine(std::string(" "));
}

}  // namespace

void ExportTestData(ShockContext& ctx) {
  const std::string path = ctx.state.run.ExportFileName;
  CheckFileName(path);
  // Must stay ahead of the writer: a zero rate or channel scale raises here, while no output
  // exists yet.
  const std::vector<SampleRow> rows = SampleRows(ctx);
  SeqWriter out(path);
  WriteSampleRows(out, rows);
  WriteSettingsRows(out, ctx);
  WriteTrailer(out, ctx);
  // An error raised while the trailer is formed skips this call, so the target keeps its old
  // content.
  out.Commit();
}

}  // namespace qor8
