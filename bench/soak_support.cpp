/*
 * Gives the soak runs their measurements and their surroundings: memory figures from malloc's
 * statistics and /proc/self/status, a count from the environment, and a temporary working folder.
 * TakeMemorySnapshot gathers the figures at one moment, and ReportMemory prints two such snapshots
 * and judges the growth between them. RunInFreshFolder wraps the whole soak, so relative paths
 * resolve inside the temporary folder while it runs.
 */
#include "bench/soak_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace qor8::bench {
namespace {

// One "<name>: <n> kB" line of /proc/self/status; -1 when it cannot be read.
long StatusKilobytes(const char* name) {
  // Zeroed and read one byte short, so the text always ends in a null for strstr; being on the
  // stack, it leaves the heap count alone.
  char text[4096] = {};
  const int fd = ::open("/proc/self/status", O_RDONLY);
  if (fd < 0) return -1;
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  const char* line = std::strstr(text, name);
  long kb = -1;
  // %ld skips the blanks after the colon: "VmRSS:   5120 kB" gives 5120.
  if (line == nullptr || std::sscanf(line + std::strlen(name), ": %ld", &kb) != 1) return -1;
  return kb;
}

}  // namespace

long HeapBytesInUse() { return static_cast<long>(mallinfo2().uordblks); }
long ResidentKilobytes() { return StatusKilobytes("VmRSS"); }
long AnonymousKilobytes() { return StatusKilobytes("RssAnon"); }

MemorySnapshot TakeMemorySnapshot() { return {ResidentKilobytes(), AnonymousKilobytes(), HeapBytesInUse()}; }

bool ReportMemory(long allocations, int warmUp, const char* steps, const MemorySnapshot& atWarmUp,
                  const MemorySnapshot& atEnd, long firstWindowResidentKb) {
  std::printf("allocations after the %d warm-up %s: %ld\n", warmUp, steps, allocations);
  std::printf("resident memory: %ld kB after the warm-up, %ld kB at the end (%+ld kB)\n", atWarmUp.residentKb,
              atEnd.residentKb, atEnd.residentKb - atWarmUp.residentKb);
  std::printf("anonymous resident memory: %ld kB after the warm-up, %ld kB at the end (%+ld kB)\n",
              atWarmUp.anonymousKb, atEnd.anonymousKb, atEnd.anonymousKb - atWarmUp.anonymousKb);
  std::printf("heap in use: %ld bytes after the warm-up, %ld bytes at the end (%+ld)\n", atWarmUp.heapBytes,
              atEnd.heapBytes, atEnd.heapBytes - atWarmUp.heapBytes);
  bool flat = allocations == 0;
  // Only growth counts: a heap going from 5000 to 4900 bytes is still flat, to 5001 it is not.
  if (atEnd.heapBytes > atWarmUp.heapBytes || atEnd.anonymousKb > atWarmUp.anonymousKb) flat = false;
  if (firstWindowResidentKb >= 0 && atEnd.residentKb > firstWindowResidentKb) flat = false;
  return flat;
}

int CountFromEnvironment(const char* name, int fallback, int least) {
  const char* text = std::getenv(name);
  const int count = text != nullptr ? std::atoi(text) : fallback;
  // Strictly above: with least 1000 and fallback 20000, "1001" gives 1001, while "1000" or a text
  // without a number gives 20000.
  return count > least ? count : fallback;
}

int RunInFreshFolder(int (*soak)()) {
  std::string folder = (std::filesystem::temp_directory_path() / "qor8_soak_XXXXXX").string();
  // mkdtemp replaces the X's in place, so folder then holds the real name.
  if (::mkdtemp(folder.data()) == nullptr) return 2;
  std::filesystem::current_path(folder);
  const int status = soak();
  // The process leaves the folder before it is removed.
  std::filesystem::current_path("/");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}

}  // namespace qor8::bench
