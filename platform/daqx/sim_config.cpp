/*
 * Reads the simulator's settings from environment variables and decides which driver calls are to
 * fail. ReadConfig starts from the defaults in SimConfig and overwrites a numeric setting only
 * when its text parses and lies in range. The rules it gets from ParseFailRules take effect once
 * they are handed to FailureInjector::Reset; from then on Next counts calls and looks for a
 * matching rule.
 */
#include "platform/daqx/sim_config.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/daqx/daqx_sim.h"

namespace qor8::daqx_sim {
namespace {

bool ParseInt(const std::string& text, long& value) {
  // strtol on empty text would stop at the terminator and pass the check below as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // Text left over means failure, though value has been written by then ("12x" leaves 12), so
  // callers test the result first.
  return end != nullptr && *end == '\0';
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from null; an unset variable thus reads the same as an empty
  // one.
  return value ? value : "";
}

}  // namespace

std::vector<FailRule> ParseFailRules(const std::string& text) {
  std::vector<FailRule> rules;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    std::stringstream parts(item);
    std::string routine, code, nth;
    std::getline(parts, routine, ':');
    std::getline(parts, code, ':');
    std::getline(parts, nth, ':');
    long codeValue = 0, nthValue = 0;
    // Code 0 is refused because Next returns 0 for "no failure".
    if (routine.empty() || !ParseInt(code, codeValue) || codeValue == 0) continue;
    // A missing call number stays 0 and matches every call: "r:5:2" fails the second call of r,
    // "r:5" all of them.
    if (!nth.empty() && (!ParseInt(nth, nthValue) || nthValue < 1)) continue;
    rules.push_back({routine, static_cast<std::int32_t>(codeValue), static_cast<int>(nthValue)});
  }
  return rules;
}

bool ParseGainStep(const std::string& text, double& seconds, double& factor) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string first = text.substr(0, colon), second = text.substr(colon + 1);
  if (first.empty() || second.empty()) return false;
  char* end = nullptr;
  const double s = std::strtod(first.c_str(), &end);
  if (*end != '\0') return false;
  const double f = std::strtod(second.c_str(), &end);
  // A second colon is caught here: "2:1:5" leaves "1:5", where strtod stops at the colon.
  if (*end != '\0') return false;
  if (!std::isfinite(s) || !std::isfinite(f) || s < 0.0 || !(f > 0.0)) return false;
  seconds = s;
  factor = f;
  return true;
}

SimConfig ReadConfig() {
  SimConfig config;
  long value = 0;
  if (ParseInt(Env(kEnvCards), value) && value >= 0 && value <= 2) config.cards = static_cast<int>(value);
  config.icpSensors = Env(kEnvIcp) == std::string("1");
  if (ParseInt(Env(kEnvPortC), value) && value >= 0 && value <= 255) config.portC = static_cast<int>(value);
  config.portCFile = Env(kEnvPortCFile);
  config.fails = ParseFailRules(Env(kEnvFail));
  config.logPath = Env(kEnvLog);
  // The result can be ignored, since a failed parse leaves the defaults of 0 s and factor 1.
  ParseGainStep(Env(kEnvGainStep), config.gainStepSeconds, config.gainStepFactor);
  config.realtime = Env(kEnvRealtime) == std::string("1");
  const std::string amplifier = Env(kEnvAmplifier);
  if (amplifier == "voltage") config.amplifier = AmplifierChoice::kVoltage;
  if (amplifier == "current") config.amplifier = AmplifierChoice::kCurrent;
  return config;
}

void FailureInjector::Reset(std::vector<FailRule> rules) {
  rules_ = std::move(rules);
  // Call numbers in the new rules count from this reset.
  calls_.clear();
}

int FailureInjector::Count(const std::string& key) {
  auto found = calls_.find(key);
  if (found == calls_.end()) found = calls_.emplace(key, 0).first;
  // Includes the present call, so the first one yields 1, the lowest nth a rule can name.
  return ++found->second;
}

std::int32_t FailureInjector::Next(std::string_view routine, std::int32_t card) {
  // Without rules nothing is counted, so a plain run allocates nothing per call.
  if (rules_.empty()) return 0;
  const std::string name(routine);
  const int call = Count(name);
  const std::string onCard = card >= 0 ? name + "@" + std::to_string(card) : std::string();
  // Both counters advance before a rule is tried, so an early return cannot skew later counts.
  // After calls on cards 0, 1 and 1, call is 3 and callOnCard is 2, so "r@1:5:2" answers 5.
  const int callOnCard = card >= 0 ? Count(onCard) : 0;
  for (const FailRule& rule : rules_) {
    // The first matching rule in list order wins.
    if (rule.routine == name && (rule.nth == 0 || rule.nth == call)) return rule.code;
    if (card >= 0 && rule.routine == onCard && (rule.nth == 0 || rule.nth == callOnCard)) return rule.code;
  }
  return 0;
}

}  // namespace qor8::daqx_sim
