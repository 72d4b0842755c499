#include "random/engine/testing/random_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"
#include "common/run_time_error.h"

namespace qor8::testing {

void RecordingDisplayAndReport::ExportTestData() {
  calls.push_back("ExportTestData");
  if (failExport) Raise(kErrPathFileAccess);
}

int RecordingDisplayAndReport::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

RandomEngineTest::RandomEngineTest() {
  namespace fs = std::filesystem;
  folder_ = ScratchPath("qor8_");
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  previousFolder_ = fs::current_path().string();
  fs::current_path(folder_);
  logPath_ = folder_ + "/daqx.log";
  ctx.Attach(static_cast<RandomDisplay&>(view));
  ctx.Attach(static_cast<RandomReport&>(view));
  UseNoLibrary();
}

RandomEngineTest::~RandomEngineTest() {
  std::filesystem::current_path(previousFolder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void RandomEngineTest::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

void RandomEngineTest::UseNoLibrary() {
  setenv("QOR8_DAQX_LIBRARY", (folder_ + "/no-such-driver.so").c_str(), 1);
}

void RandomEngineTest::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
}

std::string RandomEngineTest::ReadFile(const std::string& name) const {
  return FileContents(folder_ + "/" + name);
}

}  // namespace qor8::testing
