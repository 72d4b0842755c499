/*
 * Turns the profile's breakpoints into an editable text grid and writes the edited grid back.
 * LoadProfileGrid fills the cells from ctx.state.profile. UpdateProfileFromGrid parses all rows
 * into PointRow values, has Refused check them, and only then changes the profile, so a refused
 * grid leaves it untouched. After storing, it rebuilds the control, validates the profile and
 * redraws the plot, in that order.
 */
#include "random/ui/profile_editor.h"

#include <string>
#include <vector>

#include "common/checked.h"
#include "common/number_format.h"
#include "random/engine/profile_validation.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

// Grid row 0 holds the headings, so point i sits in row i and kProfileGridRows must be kPoints +
// 1.
constexpr int kPoints = 50;
constexpr const char* kSetupTitle = "Profile Setup Parameters";

struct PointRow {
  float freq = 0;
  float level = 0;
  float abortDb = 0;
  std::string comment;
};

PointRow ReadRow(const CellGrid& grid, int row) {
  return PointRow{CSng(CellNumber(grid(row, 1))), CSng(CellNumber(grid(row, 2))),
                  CSng(CellNumber(grid(row, 3))), StripCellPrefix(grid(row, 4))};
}

// Stops at the first bad point and names it. A frequency of 0 passes with any level, so blank rows
// are accepted. Writing the test as !(level > 0) also refuses a level that is not a number.
bool Refused(RandomContext& ctx, const std::vector<PointRow>& rows) {
  for (int i = 1; i <= kPoints; ++i) {
    const PointRow& r = rows[static_cast<std::size_t>(i)];
    if (r.freq < 0 || (r.freq > 0 && !(r.level > 0))) {
      ctx.dialogs.MessageBox("Point #" + std::to_string(i) +
                                 ": a point with a frequency needs an ASD level above 0 and the "
                                 "frequency may not be negative. Nothing was updated.",
                             kSetupTitle, Buttons::Ok, Icon::Warning);
      return true;
    }
  }
  return false;
}

}  // namespace

CellGrid LoadProfileGrid(RandomContext& ctx) {
  const ProfileAndFiles& p = ctx.state.profile;
  CellGrid grid(kProfileGridRows, kProfileGridColumns);
  const char* headings[] = {"  POINT #", "  FREQ.-Hz.", "  ASD LEVEL", "  ABORT-DB.", "  COMMENTS"};
  for (int c = 0; c < kProfileGridColumns; ++c) grid(0, c) = headings[c];
  for (int i = 1; i <= kPoints; ++i) grid(i, 0) = CellText(std::to_string(i));
  // Only setting 0 is English; metric and hybrid units both get the metric texts.
  const bool english = ctx.Params(22) == 0;
  for (int i = 1; i <= kPoints; ++i) {
    grid(i, 1) = CellText(GeneralText(p.BreakpointFreq(i)));
    grid(i, 2) = CellText(GeneralText(p.BreakpointLevel(i)));
    grid(i, 3) = CellText(GeneralText(p.BreakpointAbortDb(i)));
    // Rows 1 and 2 are skipped because their comment cells carry the units texts set below.
    if (i >= 3) grid(i, 4) = CellText(p.BreakpointComment(i));
  }
  grid(1, 4) = english ? " English units " : " Metric Units ) ";
  grid(2, 4) = english ? " ( G^2/Hz. )" : "( M^2/S^3 )";
  return grid;
}

bool UpdateProfileFromGrid(RandomContext& ctx, const CellGrid& grid) {
  // One extra element lets point numbers 1 to 50 index directly; element 0 stays unused.
  std::vector<PointRow> rows(kPoints + 1);
  for (int i = 1; i <= kPoints; ++i) rows[static_cast<std::size_t>(i)] = ReadRow(grid, i);
  if (Refused(ctx, rows)) return false;

  // The warning below stands between the new rows and the control built on them.
  const PauseAndHoldTicks hold(ctx);
  ProfileAndFiles& p = ctx.state.profile;
  for (int i = 1; i <= kPoints; ++i) {
    const PointRow& r = rows[static_cast<std::size_t>(i)];
    p.BreakpointFreq(i) = r.freq;
    p.BreakpointLevel(i) = r.level;
    p.BreakpointAbortDb(i) = r.abortDb;
    p.BreakpointComment(i) = r.comment;
  }
  if (p.BreakpointLevel(1) > static_cast<float>(0.5f * p.BreakpointLevel(2))) {
    // Advice only: the new rows are already stored, and the update goes on once the box is closed.
    ctx.dialogs.MessageBox(
        "Warning: For best results and to minimize displacement the ASD level of the first point "
        "should be at least 6 db below that of the second point. Specify two initial points one "
        "line-width apart ( 5 Hertz on the 2 Khz range ) to give a low-frequency cutoff.",
        kSetupTitle, Buttons::Ok, Icon::Warning);
  }
  // Must follow the storing loop, since it works from the profile in ctx.
  ReinitializeControl(ctx);
  ValidateProfile(ctx);
  ctx.display().RefreshPlot();
  return true;
}

}  // namespace qor8
