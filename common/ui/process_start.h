#pragma once
// When this process started, on the file clock: what stood in a file before it is no command of
// this session's.

#include <filesystem>
#include <optional>

namespace qor8 {

// The start since boot, in clock ticks, of the running process `pid` (0: this one), or nullopt
// when none runs under that number (a process that has ended but not been reaped counts as none).
// With the number, it names one process: a number taken again later starts at another tick.
std::optional<long long> ProcessStartTicks(long long pid);

// The kernel's record of the process's start (its start since boot, in clock ticks, set against the
// boot clock now): the loading of the program's libraries, which may take a while on a busy
// machine, comes after it. `fallback` where that cannot be read.
std::filesystem::file_time_type ProcessStartInstant(std::filesystem::file_time_type fallback);

}  // namespace qor8
