#include "sine/engine/testing/sine_test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/testing/scratch_path.h"

namespace qor8::testing {

SineEngineTest::SineEngineTest() {
  namespace fs = std::filesystem;
  folder_ = ScratchPath("qor8_");
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  previousFolder_ = fs::current_path().string();
  fs::current_path(folder_);
  logPath_ = folder_ + "/daqx.log";
  ctx.Attach(static_cast<SineDisplay&>(view));
  setenv("QOR8_DAQX_LIBRARY", (folder_ + "/no-such-driver.so").c_str(), 1);
}

SineEngineTest::~SineEngineTest() {
  std::filesystem::current_path(previousFolder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void SineEngineTest::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

std::vector<std::string> SineEngineTest::Registers() const {
  std::vector<std::string> lines;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG", 0) == 0) lines.push_back(line);
  }
  return lines;
}

void SineEngineTest::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
}

}  // namespace qor8::testing
