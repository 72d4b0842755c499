#pragma once
// The simulated card's settings from the environment and its failure injection.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/daqx/daqx_sim.h"

namespace qor8::daqx_sim {

// One entry of DAQX_SIM_FAIL: the call number `nth` (0 = every call) of `routine` returns `code`.
// A routine written "name@card" counts and fails only the calls on that card.
struct FailRule {
  std::string routine;
  std::int32_t code = 0;
  int nth = 0;
};

// The amplifier mode of the simulated rig: by the outputs' mode, or forced.
enum class AmplifierChoice { kByOutputs, kVoltage, kCurrent };

struct SimConfig {
  int cards = kDefaultCards;
  int portC = kDefaultPortC;
  std::string portCFile;  // DAQX_SIM_PORTC_FILE
  std::vector<FailRule> fails;
  std::string logPath;
  bool icpSensors = false;
  double gainStepSeconds = 0.0;  // DAQX_SIM_GAIN_STEP: when the rig's gain steps up
  double gainStepFactor = 1.0;   // and by how much (1: no step)
  AmplifierChoice amplifier = AmplifierChoice::kByOutputs;  // DAQX_SIM_AMPLIFIER
  bool realtime = false;  // DAQX_SIM_REALTIME: card 0's blocks take their real time
};

// "seconds:factor" into the two values; false (and both left as they were) when malformed,
// negative or not finite, or when the factor is not above 0.
bool ParseGainStep(const std::string& text, double& seconds, double& factor);

// Reads DAQX_SIM_CARDS, DAQX_SIM_PORTC, DAQX_SIM_FAIL, DAQX_SIM_LOG, DAQX_SIM_ICP,
// DAQX_SIM_GAIN_STEP, DAQX_SIM_AMPLIFIER and DAQX_SIM_REALTIME; malformed values
// fall back to the defaults, malformed failure entries are skipped.
SimConfig ReadConfig();

// "routine:code[:n],..." into rules.
std::vector<FailRule> ParseFailRules(const std::string& text);

// Counts the calls of each routine and answers the injected code of this call (0: none).
class FailureInjector {
 public:
  void Reset(std::vector<FailRule> rules);
  // `card`: the handle the call names; -1 for a call that names none.
  std::int32_t Next(std::string_view routine, std::int32_t card = -1);

 private:
  int Count(const std::string& key);
  std::vector<FailRule> rules_;
  std::map<std::string, int, std::less<>> calls_;
};

}  // namespace qor8::daqx_sim
