#pragma once
// frmProfile, "Modify Profile": the sine profile's first 100 points (frequency, mode, level,
// abort tolerance, slope, comment) as grid texts; the crossover frequencies of the mode
// changes; and the update that writes the grid back into the profile. Plain C++; the window
// shows the grid and edits its cells.

#include "common/grid_cells.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr int kSineProfileGridRows = 101;
inline constexpr int kSineProfileGridColumns = 7;

// The grid as the form loads it: headings, point numbers, the units help texts of column 6
// rows 1 to 4, and rows 1 to 100 from the profile, every value with the two-blank prefix.
CellGrid LoadSineProfileGrid(SineContext& ctx);

// The mode code of a mode cell: "D" 1, "V" 2, "S" 4 after its leading blanks (case counts),
// anything else 3 (A).
float ModeCode(std::string_view cell);

// "Breakpoints": the frequency of rows 2 to 31 where the mode changes between D, V and A,
// where the earlier row's demand and this row's meet (by the units of `units`); every one of
// those frequency cells rewritten as " ####.##". An earlier level at or below 0 has no
// crossover: the frequency stays as read.
void ComputeBreakpoints(CellGrid& grid, float units);

// "Update Profile": rows 1 to 100 back into the profile (numbers with the comma rule; one
// beyond the single range reads as 0; comments without their two display blanks, those of rows
// 1 to 4 kept as stored), then the hardware started, the sweep brought to the first point
// (a test in progress goes on from there to the end of its sweeps) and the plot redrawn, the
// loop held throughout. Never raises.
void UpdateSineProfileFromGrid(SineContext& ctx, const CellGrid& grid);

}  // namespace qor8
