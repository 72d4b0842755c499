#pragma once
// Golden files of the report tests: expected text checked in under testdata/. With
// QOR8_UPDATE_GOLDEN=1 in the environment the files are rewritten from the actual text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qor8::testing {

inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(QOR8_REPORT_TESTDATA) + "/" + name;
  if (const char* update = std::getenv("QOR8_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing golden file " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), actual) << "differs from " << path;
}

}  // namespace qor8::testing
