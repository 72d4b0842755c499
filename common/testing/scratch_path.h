#pragma once
// A scratch path under the test temporary folder that is unique to the running test and process,
// so that tests run in parallel (or two builds tested at once) never share a file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace qor8 {

inline std::string ScratchPath(const std::string& prefix, const std::string& suffix = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + info->test_suite_name() + "_" + info->name() + "_" +
                     std::to_string(::getpid()) + suffix;
  std::replace(name.begin(), name.end(), '/', '_');
  return (std::filesystem::path(::testing::TempDir()) / name).string();
}

}  // namespace qor8
