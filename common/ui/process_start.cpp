#include "common/ui/process_start.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace qor8 {

// The 22nd field of /proc/PID/stat, the 20th after the command name's closing parenthesis (the
// name itself may hold blanks and parentheses); the first after it is the state, Z once ended.
std::optional<long long> ProcessStartTicks(long long pid) {
  std::ifstream file(pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return std::nullopt;
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 19; ++i) {
    if (!(fields >> field)) return std::nullopt;
    if (i == 0 && (field == "Z" || field == "X")) return std::nullopt;
  }
  long long ticks = 0;
  if (!(fields >> ticks)) return std::nullopt;
  return ticks;
}

std::filesystem::file_time_type ProcessStartInstant(std::filesystem::file_time_type fallback) {
  const std::optional<long long> ticks = ProcessStartTicks(0);
  const long perSecond = sysconf(_SC_CLK_TCK);
  timespec boot{};
  if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return fallback;
  const auto now = std::filesystem::file_time_type::clock::now();
  using std::chrono::nanoseconds;
  const nanoseconds sinceBoot = std::chrono::seconds(boot.tv_sec) + nanoseconds(boot.tv_nsec);
  const nanoseconds startedAt = nanoseconds(*ticks * 1'000'000'000LL / perSecond);
  if (startedAt > sinceBoot) return fallback;
  const auto start = now - std::chrono::duration_cast<std::filesystem::file_time_type::duration>(sinceBoot - startedAt);
  return start < fallback ? start : fallback;
}

}  // namespace qor8
