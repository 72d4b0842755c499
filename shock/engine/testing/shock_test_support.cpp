#include "shock/engine/testing/shock_test_support.h"

#include <dlfcn.h>

namespace qor8::testing {

std::vector<std::string> ShockEngineTest::Calls() const {
  std::vector<std::string> calls;
  for (const std::string& line : SimLog()) {
    const auto f = Fields(line);
    if (f.empty() || f[0].rfind("REG", 0) == 0) continue;
    if (f[0] == "daqIOWrite" && f.size() > 3 && f[3] == "0") continue;
    calls.push_back(line);
  }
  return calls;
}

std::vector<std::string> ShockEngineTest::Routines() const {
  std::vector<std::string> routines;
  for (const std::string& line : Calls()) routines.push_back(Fields(line)[0]);
  return routines;
}

void ShockEngineTest::HoldBlocks(bool hold) {
  void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* holdBlocks = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimHoldBlocks"));
  ASSERT_NE(holdBlocks, nullptr);
  holdBlocks(hold ? 1 : 0);
}

}  // namespace qor8::testing
