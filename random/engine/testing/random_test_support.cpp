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
  logPath_ = Folder() + "/daqx.log";
  ctx.Attach(static_cast<RandomDisplay&>(view));
  ctx.Attach(static_cast<RandomReport&>(view));
  UseNoLibrary();
}

RandomEngineTest::~RandomEngineTest() = default;

void RandomEngineTest::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

void RandomEngineTest::UseNoLibrary() {
  setenv("QOR8_DAQX_LIBRARY", (Folder() + "/no-such-driver.so").c_str(), 1);
}

void RandomEngineTest::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(Folder() + "/" + name, std::ios::binary) << text;
}

std::string RandomEngineTest::ReadFile(const std::string& name) const {
  return FileContents(Folder() + "/" + name);
}

}  // namespace qor8::testing
