/*
 * Supplies the recorded export, repeatable noise and the fixture's wiring of one view to both
 * ports.
 */
#include "random/engine/testing/random_test_support.h"

#include <algorithm>
#include <random>

#include "common/run_time_error.h"

namespace qor8::testing {

void RecordingDisplayAndReport::ExportTestData() {
  // Recorded before the raise, so a failed export still counts as called.
  calls.push_back("ExportTestData");
  if (failExport) Raise(kErrPathFileAccess);
}

int RecordingDisplayAndReport::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

std::vector<float> WhiteNoise(std::size_t count) {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::vector<float> values(count);
  for (float& v : values) v = uniform(generator);
  return values;
}

RandomEngineTest::RandomEngineTest() {
  // The casts choose the Attach overload, since view is both a display and a report.
  ctx.Attach(static_cast<RandomDisplay&>(view));
  ctx.Attach(static_cast<RandomReport&>(view));
}

}  // namespace qor8::testing
