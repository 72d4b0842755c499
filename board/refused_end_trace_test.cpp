#include "board/refused_end_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qor8 {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A trace left, then taken once by each kind of rest: its box names the program and the card and
// says what the rest came to; the trace is gone after.
TEST(RefusedEndTraceTest, TakenOnceWithWhatTheRestCameTo) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qor8-trace-" + std::to_string(::getpid()) + ".trace")).string();
  const RefusedEndTrace trace(path, "Qor8Jov", "DaqBoard1K0");
  struct Case {
    LaunchRest rest;
    const char* says;
  };
  const Case cases[] = {
      {LaunchRest::kTaken, "The cards have now been rested"},
      {LaunchRest::kRefused, "was refused too"},
      {LaunchRest::kNoCard, "No card answers now"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(RefusedEndTrace::Take(path, c.rest)) << "a trace before any was left";
    trace.Leave();
    const auto text = RefusedEndTrace::Take(path, c.rest);
    ASSERT_TRUE(text) << c.says;
    EXPECT_TRUE(Has(*text, "Qor8Jov") && Has(*text, "DaqBoard1K0") && Has(*text, c.says)) << *text;
    EXPECT_FALSE(std::filesystem::exists(path)) << "the trace was left after its box";
  }
}

}  // namespace
}  // namespace qor8
