#pragma once
// When this process started, on the file clock: what stood in a file before it is no command of
// this session's.

#include <filesystem>

namespace qor8 {

// The kernel's record of the process's start (its start since boot, in clock ticks, set against the
// boot clock now): the loading of the program's libraries, which may take a while on a busy
// machine, comes after it. `fallback` where that cannot be read.
std::filesystem::file_time_type ProcessStartInstant(std::filesystem::file_time_type fallback);

}  // namespace qor8
