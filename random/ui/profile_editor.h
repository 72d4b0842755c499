#pragma once
// frmProfile, "Modify Profile": the breakpoint table (points 1 to 50: frequency, ASD level,
// abort tolerance, comment) as grid texts, and the update that writes the grid back into the
// profile columns. Plain C++; the window shows the grid and edits its cells.

#include "common/grid_cells.h"
#include "random/engine/random_context.h"

namespace qor8 {

inline constexpr int kProfileGridRows = 51;
inline constexpr int kProfileGridColumns = 5;

// The grid as the form loads it: headings, point numbers, the units texts of column 4 rows 1
// and 2, and rows 1 to 50 from the profile columns, every value with the two-blank prefix.
CellGrid LoadProfileGrid(RandomContext& ctx);

// "Update Profile": reads rows 1 to 50 back (comma rule, leading number; comments without
// their prefix). A point with a frequency whose level is not above 0, or a negative frequency,
// refuses the whole update with a message and stores nothing (returns false). Otherwise the
// values are stored, the 6 dB warning shown when the first level is above half the second,
// and the control re-initialised, the profile checked and the plot redrawn.
bool UpdateProfileFromGrid(RandomContext& ctx, const CellGrid& grid);

}  // namespace qor8
