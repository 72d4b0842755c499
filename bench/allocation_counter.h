#pragma once
// Counts every allocation of the process (ours, the board layer's and the driver's), so a
// benchmark can show that the control loop allocates nothing per pass. Linking this replaces
// the global operator new.

namespace qor8::bench {

// Allocations made since the program started.
long AllocationCount();

}  // namespace qor8::bench
