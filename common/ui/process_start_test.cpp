#include "common/ui/process_start.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qor8 {
namespace {

// The kernel's record of this process's start: earlier than anything the test does (the fallback,
// the present, would be no earlier), and within the test program's run.
TEST(ProcessStartTest, IsTheKernelsRecordOfTheStart) {
  const auto now = std::filesystem::file_time_type::clock::now();
  const auto start = ProcessStartInstant(now);
  EXPECT_LT(start, now);
  EXPECT_GT(start, now - std::chrono::minutes(10));
}

}  // namespace
}  // namespace qor8
