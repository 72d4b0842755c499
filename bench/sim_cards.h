#pragma once
// Points the driver at the two simulated cards, with no call log, no injected failure and no
// remote input: the setting of every benchmark run on the simulated rig.

#include <cstdlib>

namespace qor8::bench {

inline void UseTwoSimulatedCards() {
  setenv("QOR8_DAQX_LIBRARY", DAQX_SIM_PATH, 1);
  setenv("DAQX_SIM_CARDS", "2", 1);
  unsetenv("DAQX_SIM_LOG");
  unsetenv("DAQX_SIM_FAIL");
  unsetenv("DAQX_SIM_PORTC");
}

}  // namespace qor8::bench
