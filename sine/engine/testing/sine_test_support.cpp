#include "sine/engine/testing/sine_test_support.h"

#include <stdlib.h>

#include <fstream>

namespace qor8::testing {

SineEngineTest::SineEngineTest() {
  logPath_ = folder_.path() + "/daqx.log";
  ctx.Attach(static_cast<SineDisplay&>(view));
  setenv("QOR8_DAQX_LIBRARY", (folder_.path() + "/no-such-driver.so").c_str(), 1);
}

SineEngineTest::~SineEngineTest() = default;

void SineEngineTest::UseSim(const SimScenario& scenario) { UseSimulatedCard(scenario, logPath_); }

std::vector<std::string> SineEngineTest::Registers() const {
  std::vector<std::string> lines;
  for (const std::string& line : SimLog()) {
    if (line.rfind("REG", 0) == 0) lines.push_back(line);
  }
  return lines;
}

void SineEngineTest::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(folder_.path() + "/" + name, std::ios::binary) << text;
}

}  // namespace qor8::testing
