#include "board/refused_end_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// Left in a user's data folder not made yet: its folders are made. A trace an earlier end left,
// not said yet, is kept as it is; removed, it is gone.
TEST(RefusedEndTraceTest, LeftInFoldersMadeForItAndAnEarlierTraceKept) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qor8-trace-folders-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::string path = (root / "share" / "Qor8" / "Qor8RefusedEnd.trace").string();
  const RefusedEndTrace mine(path, "Qor8Tam", "DaqBoard1K0"), earlier(path, "Qor8Mok", "DaqBoard1K0");
  ASSERT_TRUE(mine.Leave()) << "the trace's folders were not made";
  mine.Remove();
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(earlier.Leave());
  EXPECT_FALSE(mine.Leave()) << "an earlier end's trace was written over";
  const auto text = RefusedEndTrace::Take(path, LaunchRest::kTaken);
  ASSERT_TRUE(text);
  EXPECT_TRUE(Has(*text, "Qor8Mok")) << *text;
  std::filesystem::remove_all(root);
}

// The end's line on the standard error: its own words, naming the program (made with the trace,
// before any display is lost); no box or lamp stands then to be named.
TEST(RefusedEndTraceTest, TheEndSaysItInALineOfItsOwn) {
  const RefusedEndTrace trace("", "Qor8Mok", "DaqBoard1K0");
  ::testing::internal::CaptureStderr();
  trace.SayOnStandardError();
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(line.rfind("Qor8Mok: ", 0), 0u) << line;
  EXPECT_TRUE(Has(line, "DaqBoard1K0") && Has(line, "amplifier")) << line;
  EXPECT_FALSE(Has(line, "box") || Has(line, "lamp")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_FALSE(trace.Leave()) << "a trace with no path";
}

}  // namespace
}  // namespace qor8
