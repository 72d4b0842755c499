#pragma once
// What the soak runs share: the process's memory read without allocating, the length of a run
// from the environment, and a fresh working folder for the run.

namespace qor8::bench {

// Heap bytes in use (malloc's own count, so C allocations of the driver count too).
long HeapBytesInUse();
// Resident memory: all of it, and the anonymous part (heap, stacks, data; not the mapped
// program and libraries, whose pages come in as code runs for the first time). Read with plain
// system calls, so the measurement itself allocates nothing; -1 when it cannot be read.
long ResidentKilobytes();
long AnonymousKilobytes();

// The process's memory at one moment of a soak.
struct MemorySnapshot {
  long residentKb = 0;
  long anonymousKb = 0;
  long heapBytes = 0;
};
MemorySnapshot TakeMemorySnapshot();

// Prints the allocations after the warm-up of `warmUp` `steps` (ticks, pulses, passes) and the
// memory at its end against the memory at the end of the run. Returns true when nothing was
// allocated, neither the heap nor the anonymous memory grew, and the resident memory at the end
// is not above that of the first window (`firstWindowResidentKb`, -1 when there was none).
bool ReportMemory(long allocations, int warmUp, const char* steps, const MemorySnapshot& atWarmUp,
                  const MemorySnapshot& atEnd, long firstWindowResidentKb);

// The count in the environment variable `name` when it is above `least`, else `fallback`.
int CountFromEnvironment(const char* name, int fallback, int least);

// Runs `soak` in a fresh, empty working folder under $TMPDIR (no default profile or
// calibration file is found there, so the program's own defaults hold), removed afterwards;
// returns its exit status (2 when no folder could be made).
int RunInFreshFolder(int (*soak)());

}  // namespace qor8::bench
