/*
 * Tests the profile grid in both directions and the crossover calculation between them. Loading
 * and updating work on the fixture's profile, while the breakpoint cases fill a bare grid and need
 * no profile at all. The last test joins the two halves: it loads, edits and updates, then loads
 * and updates once more to show that comments survive a round trip.
 */
#include "sine/ui/profile_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SineProfileEditorTest : public testing::SineEngineTest {
 protected:
  SineProfileEditorTest() {
    SetDefaultParameters(ctx);
    // The update starts the hardware; in demo mode that needs no card.
    ctx.state.run.DemoMode = 1;
  }
};

TEST_F(SineProfileEditorTest, GridShowsPointsModesSlopesAndHelpTexts) {
  SineProfile& p = ctx.state.profile;
  p.BreakpointFreq(5) = 20, p.BreakpointKind(5) = 2, p.BreakpointLevel(5) = 1.5f;
  // Index 105 is the slope of row 5. Kind 0 on row 6 is no known mode and must show as blanks.
  p.BreakpointLevel(105) = -6, p.BreakpointComment(5) = "five", p.BreakpointKind(6) = 0;
  ctx.Params(22) = 1;
  const CellGrid grid = LoadSineProfileGrid(ctx);
  EXPECT_EQ(grid(0, 2), " MODE (DVA)");
  EXPECT_EQ(grid(5, 0), "  5");
  EXPECT_EQ(grid(5, 1), "  20");
  EXPECT_EQ(grid(5, 2), "  V");
  EXPECT_EQ(grid(6, 2), "    ");
  EXPECT_EQ(grid(5, 3), "  1.5");
  EXPECT_EQ(grid(5, 5), "  -6");
  EXPECT_EQ(grid(5, 6), "  five");
  EXPECT_EQ(grid(1, 6), " Metric Units ) ");
  EXPECT_EQ(grid(4, 6), "S = Slope in Db/Octave");
}

TEST_F(SineProfileEditorTest, ModeCellsCountAsAccelerationUnlessExactlyDVOrS) {
  // The last three fall back to A: lower case, a trailing blank and an empty cell.
  const std::pair<const char*, float> cases[] = {{"  D", 1}, {"V", 2}, {"   S", 4}, {"  A", 3},
                                                 {"  d", 3}, {"  D ", 3}, {"", 3}};
  for (const auto& [cell, code] : cases) EXPECT_EQ(ModeCode(cell), code) << cell;
}

TEST_F(SineProfileEditorTest, BreakpointsByModePairAndUnits) {
  struct Case {
    float units;
    const char* earlier;
    const char* earlierLevel;
    const char* later;
    const char* laterLevel;
    const char* frequency;  // the later row's frequency cell before
    const char* result;
  };
  const Case cases[] = {
      {0, "  D", "  0.1", "  A", "  1", "  7", " 442.4"},     // 139.9 x sqrt(10)
      {1, "  D", "  2", "  V", "  4", "  7", " 6.37"},       // 3.183 x 4 / 2
      {2, "  V", "  1", "  A", "  2", "  7", " 312.2"},      // 156.1 x 2 / 1
      {0, "  A", "  1", "  V", "  0", "  7", " 61450."},     // a later level under 0.001 reads 0.001
      {0, "  A", "  1", "  A", "  2", "  5", " 5."},         // no change of mode: re-formatted
      {0, "  A", "  1", "  S", "  2", "  0", " 0."},
      {0, "  D", "  0", "  A", "  1", "  7", " 7."},         // no crossover from a level of 0
      {0, "  D", "  -1", "  A", "  1", "  8", " 8."},
      {0, "  D", "  0,5", "  A", "  1", "  9", " 9."},       // no comma rule here: 0,5 reads 0
      {3, "  D", "  1", "  A", "  1", "  9", " 9."},         // unknown units
  };
  for (const Case& c : cases) {
    // A new grid for each case, so that cells not set below are empty and read as 0.
    CellGrid grid(kSineProfileGridRows, kSineProfileGridColumns);
    grid(1, 2) = c.earlier, grid(1, 3) = c.earlierLevel;
    grid(2, 2) = c.later, grid(2, 3) = c.laterLevel, grid(2, 1) = c.frequency;
    // Would turn into " 3." if the loop ran one row too far.
    grid(32, 1) = "  3";
    ComputeBreakpoints(grid, c.units);
    EXPECT_EQ(grid(2, 1), c.result) << c.earlier << c.later << c.units;
    // Row 3 is empty and so counts as A at level 0.001. After V at level 4 in metric units it does
    // get a crossover, 15.92 x 0.001 / 4 or about 0.004, which still prints as 0.
    EXPECT_EQ(grid(3, 1), " 0.");   // every row to 31 is rewritten
    EXPECT_EQ(grid(32, 1), "  3");  // row 32 is not
  }
}

TEST_F(SineProfileEditorTest, UpdateReadsTheGridAndKeepsCommentsAsTheyWere) {
  SineProfile& p = ctx.state.profile;
  p.BreakpointComment(2) = "stored";
  // The two blanks belong to the comment itself. Display adds two more, and the update must strip
  // just those.
  p.BreakpointComment(7) = "  indented";
  // Frequency 101 lies past the last grid row, whereas level 101 is the slope of row 1 and is
  // overwritten.
  p.BreakpointFreq(101) = 55;  // dwell rows are not touched
  CellGrid grid = LoadSineProfileGrid(ctx);
  // The update reads a comma as the decimal sign, giving 12.5.
  grid(1, 1) = "  12,5";
  grid(1, 2) = "  D";
  grid(1, 3) = "  1E+39";  // beyond the single range: 0
  grid(1, 4) = "  abc";
  grid(1, 5) = "  1E+400";  // beyond any number: 0, never an error
  grid(9, 6) = "  new";
  UpdateSineProfileFromGrid(ctx, grid);
  EXPECT_EQ(p.BreakpointFreq(1), 12.5f);
  EXPECT_EQ(p.BreakpointKind(1), 1.0f);
  EXPECT_EQ(p.BreakpointLevel(1), 0.0f);
  EXPECT_EQ(p.BreakpointAbortDb(1), 0.0f);
  EXPECT_EQ(p.BreakpointLevel(101), 0.0f);
  // Row 2 shows a help text in its comment cell, and that text must not replace the stored
  // comment.
  EXPECT_EQ(p.BreakpointComment(2), "stored");
  EXPECT_EQ(p.BreakpointComment(9), "new");
  EXPECT_EQ(p.BreakpointFreq(101), 55.0f);
  // The sweep was moved to the new first point.
  EXPECT_EQ(ctx.state.run.Frequency, 12.5f);
  // Counted before the second update below, which redraws the plot again.
  EXPECT_EQ(view.Count("RefreshPlot"), 1);

  // Opened and updated again, the comments neither grow nor vanish.
  UpdateSineProfileFromGrid(ctx, LoadSineProfileGrid(ctx));
  // Adding or stripping one blank too many would show here after the second round.
  EXPECT_EQ(p.BreakpointComment(7), "  indented");
  EXPECT_EQ(p.BreakpointComment(2), "stored");
}

}  // namespace
}  // namespace qor8
