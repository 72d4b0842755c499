#include "random/engine/testing/random_test_support.h"

#include <algorithm>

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
  ctx.Attach(static_cast<RandomDisplay&>(view));
  ctx.Attach(static_cast<RandomReport&>(view));
}

}  // namespace qor8::testing
