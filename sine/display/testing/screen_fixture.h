#pragma once
// A sine screen on a recording surface the size of the design's `picPlot`, over a sine
// context with the start-up defaults and its ports recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/testing/recorded_calls.h"
#include "common/testing/recording_surface.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8::testing {

inline constexpr double kPlotW = 6135, kPlotH = 4455;

class SineScreenTest : public SineEngineTest {
 protected:
  SineScreenTest() { SetDefaultParameters(ctx); }

  // Drawing calls of one kind ("LINE", "POINT", "PRINT") in a colour ("#00FFFF"), or any colour.
  int CountCalls(const std::string& kind, const std::string& color = "") const {
    int n = 0;
    for (const auto& call : plot.Calls()) {
      if (call.rfind(kind + " ", 0) != 0) continue;
      if (color.empty() || call.find(color) != std::string::npos) ++n;
    }
    return n;
  }

  // The recorded drawing against the golden file `name` in testdata (rewritten instead when
  // QOR8_UPDATE_GOLDEN is set).
  void ExpectGoldenDrawing(const std::string& name) const {
    const std::string golden = std::string(QOR8_SINE_DISPLAY_TESTDATA) + "/" + name;
    if (std::getenv("QOR8_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(golden, std::ios::binary) << RoundedCallsText(plot);
    }
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(RoundedCallsText(plot), expected.str()) << name;
  }

  RecordingSurface plot{kPlotW, kPlotH};
  SineScreen screen{ctx, plot};
};

}  // namespace qor8::testing
