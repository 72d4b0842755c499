// The shock controller's pulse synthesis (reference pulse and drive table) for the slowest
// set-up the menus reach: a 100 ms trapezoid at 1.28 kHz, Minimum Load, manual compensation,
// whose drive table takes the most passes of the 0.9 scale loop; and the default 10 ms
// half-sine. Reported: time per synthesis, the passes it took, and its share of the shortest
// repetition period (100 ms), which must stay under 1 %.

#include <benchmark/benchmark.h>

#include <chrono>

#include "common/settings.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_settings.h"

namespace {

using namespace qor8;

ParamsArray Defaults() {
  ParamsArray p{};
  for (const SettingDescriptor& d : ShockSettings()) p(d.index) = d.defaultValue;
  return p;
}

void Synthesise(benchmark::State& state, const ParamsArray& params) {
  PulseTables tables;
  std::chrono::duration<double> spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GenerateShockPulse(tables, params);
    benchmark::DoNotOptimize(tables.DriveTable.data());
    spent += std::chrono::steady_clock::now() - start;
  }
  state.counters["passes"] = tables.SynthesisPasses;
  state.counters["share_of_100ms_pct"] = spent.count() / static_cast<double>(state.iterations()) / 0.1 * 100.0;
}

void BM_GenerateShockPulseWorstSetUp(benchmark::State& state) {
  ParamsArray p = Defaults();
  p(kParamShape) = 5;
  p(kParamDurationMs) = 100;
  p(kParamRateCode) = 1;
  p(kParamLoad) = 0;
  p(kParamCompensationMode) = 1;
  Synthesise(state, p);
}
BENCHMARK(BM_GenerateShockPulseWorstSetUp)->Unit(benchmark::kMicrosecond);

void BM_GenerateShockPulseDefault(benchmark::State& state) { Synthesise(state, Defaults()); }
BENCHMARK(BM_GenerateShockPulseDefault)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
