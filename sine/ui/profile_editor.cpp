/*
 * Carries the sine profile to a grid of texts and back. Loading formats the stored rows,
 * ComputeBreakpoints rewrites frequency cells in the grid alone, and only the update changes the
 * profile, after which it restarts the hardware and moves the sweep to the first row. The two
 * readers parse numbers differently: "0,5" is 0.5 to the update but 0 to ComputeBreakpoints.
 * Column 6 of rows 1 to 4 holds help texts, so loading and updating both pass over the comments
 * stored for those rows.
 */
#include "sine/ui/profile_editor.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "common/checked.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/ui/error_report.h"
#include "sine/engine/hardware.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/sweep.h"

namespace qor8 {
namespace {

constexpr int kPoints = 100;
// Starts at 2 because each row is compared with the row above it.
constexpr int kBreakpointFirst = 2, kBreakpointLast = 31;
constexpr int kHelpRows = 4;
// Slopes share the level array, 100 places up: the slope of row 5 is BreakpointLevel(105).
constexpr int kSlopeOffset = 100;
constexpr float kD = 1, kV = 2, kA = 3, kS = 4;
// Stands in for a smaller later level, which keeps the divisor above 0 when the ratio is earlier
// over later.
constexpr double kSmallestLevel = 0.001;

// An unlisted kind shows as blanks, which ModeCode reads as A, so a kind of 0 becomes 3 once the
// grid is loaded and written back.
std::string ModeText(float kind) {
  if (kind == kD) return "  D";
  if (kind == kV) return "  V";
  if (kind == kA) return "  A";
  if (kind == kS) return "  S";
  return "    ";
}

// A cell's number as the update reads it; no number, or one beyond the single range, is 0.
float UpdateNumber(const std::string& cell) {
  try {
    const double value = CellNumber(cell);
    // The range is tested before the cast, since converting a double beyond the float range is
    // undefined. 1E+39 gives 0, and so does NaN.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
  } catch (const RunTimeError&) {
    return 0.0f;
  }
}

// A cell's leading number as Breakpoints reads it (no comma rule); none or beyond range is 0.
double BreakpointNumber(const std::string& cell) {
  try {
    return LeadingNumber(cell);
  } catch (const RunTimeError&) {
    return 0.0;
  }
}

// One change of mode from the earlier row to this one. The frequency is the factor for the units
// times the level ratio or its square root.
struct Crossover {
  float from, to;
  double factor[3];  // English, Metric, Hybrid
  bool root;         // the square root of the level ratio
  bool laterOverEarlier;
};

// Reversed pairs share a factor and invert the ratio, so D 0.1 to A 1 and A 1 to D 0.1 both give
// 139.9 x sqrt(10), about 442.4. D and A need the root because acceleration grows with the square
// of frequency. S has no entry.
constexpr Crossover kCrossovers[] = {
    {kD, kV, {318.3, 3.183, 3.183}, false, true},   {kV, kD, {318.3, 3.183, 3.183}, false, false},
    {kD, kA, {139.9, 7.117, 22.3}, true, true},     {kA, kD, {139.9, 7.117, 22.3}, true, false},
    {kV, kA, {61.45, 15.92, 156.1}, false, true},   {kA, kV, {61.45, 15.92, 156.1}, false, false},
};

}  // namespace

float ModeCode(std::string_view cell) {
  // Only leading blanks go, so "  D " with a trailing blank is not "D" and counts as A.
  const std::string mode = TrimBlanks(cell, false);
  if (mode == "D") return kD;
  if (mode == "V") return kV;
  if (mode == "S") return kS;
  return kA;
}

CellGrid LoadSineProfileGrid(SineContext& ctx) {
  const SineProfile& p = ctx.state.profile;
  CellGrid grid(kSineProfileGridRows, kSineProfileGridColumns);
  const char* headings[] = {" POINT #", " FREQ.-Hz. ", " MODE (DVA)", "   LEVEL", " ABORT", " SLOPE", " COMMENTS "};
  for (int c = 0; c < kSineProfileGridColumns; ++c) grid(0, c) = headings[c];
  for (int r = 1; r <= kPoints; ++r) {
    grid(r, 0) = CellText(std::to_string(r));
    grid(r, 1) = CellText(GeneralText(p.BreakpointFreq(r)));
    grid(r, 2) = ModeText(p.BreakpointKind(r));
    grid(r, 3) = CellText(GeneralText(p.BreakpointLevel(r)));
    grid(r, 4) = CellText(GeneralText(p.BreakpointAbortDb(r)));
    grid(r, 5) = CellText(GeneralText(p.BreakpointLevel(r + kSlopeOffset)));
    if (r > kHelpRows) grid(r, 6) = CellText(p.BreakpointComment(r));
  }
  const bool english = ctx.Params(22) == 0;
  grid(1, 6) = english ? " English units " : " Metric Units ) ";
  grid(2, 6) = english ? " ( G-pk, IPS, MILS p-p )" : " ( M/S^2, CM/S, MM p-p ) ";
  grid(3, 6) = "D, V, A, or S;";
  grid(4, 6) = "S = Slope in Db/Octave";
  return grid;
}

void ComputeBreakpoints(CellGrid& grid, float units) {
  // Also guards the index into factor: with other units the frequencies are only re-formatted.
  const bool knownUnits = units == 0.0f || units == 1.0f || units == 2.0f;
  for (int i = kBreakpointFirst; i <= kBreakpointLast; ++i) {
    // Kept when no crossover applies, so such a cell is still rewritten: "  5" becomes " 5.".
    double f = BreakpointNumber(grid(i, 1));
    const float mi = ModeCode(grid(i, 2)), mp = ModeCode(grid(i - 1, 2));
    double li = BreakpointNumber(grid(i, 3));
    // Not raised to the smallest level like li; the loop skips the crossover when it is 0 or less.
    const double lp = BreakpointNumber(grid(i - 1, 3));
    if (li < kSmallestLevel) li = kSmallestLevel;
    for (const Crossover& c : kCrossovers) {
      if (!knownUnits || c.from != mp || c.to != mi || !(lp > 0)) continue;
      const double ratio = c.laterOverEarlier ? li / lp : lp / li;
      f = c.factor[static_cast<int>(units)] * (c.root ? std::sqrt(ratio) : ratio);
    }
    // Only column 1 is written and only modes and levels are read from the row above, so no result
    // feeds the next row.
    grid(i, 1) = " " + (std::isfinite(f) ? FormatNumber(f, "####.##") : std::string("."));
  }
}

void UpdateSineProfileFromGrid(SineContext& ctx, const CellGrid& grid) {
  // No pass runs on the new rows before they are checked and the frequency is on the first.
  const LoopHold hold(ctx);
  SineProfile& p = ctx.state.profile;
  for (int r = 1; r <= kPoints; ++r) {
    p.BreakpointFreq(r) = UpdateNumber(grid(r, 1));
    p.BreakpointKind(r) = ModeCode(grid(r, 2));
    p.BreakpointLevel(r) = UpdateNumber(grid(r, 3));
    p.BreakpointAbortDb(r) = UpdateNumber(grid(r, 4));
    p.BreakpointLevel(r + kSlopeOffset) = UpdateNumber(grid(r, 5));
    // Rows 1 to 4 show help texts in place of their comments.
    if (r > kHelpRows) p.BreakpointComment(r) = StripCellPrefix(grid(r, 6));
  }
  RunHandler(ctx.dialogs, [&] { StartHardware(ctx); });
  // Uses row 1 as just stored, so it has to follow the copying loop.
  BringSweepTo(ctx, p.BreakpointFreq(1));
  RunHandler(ctx.dialogs, [&] { ctx.display().RefreshPlot(); });
}

}  // namespace qor8
