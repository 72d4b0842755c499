#pragma once
// Counts every allocation of the process (ours, the board layer's, the driver's and Qt's), so a
// benchmark can show that the control loop allocates nothing per pass. Linking this replaces
// the global operator new and puts a counting front on the C library's malloc family.

namespace qor8::bench {

// Calls of operator new since the program started.
long AllocationCount();
// Blocks taken from the heap since the program started, by operator new or by malloc, calloc,
// realloc and the aligned allocations directly (Qt's strings and containers take theirs so).
long MallocCount();

}  // namespace qor8::bench
