#pragma once
// A shock screen on a recording surface the size of the design's `picPlot`, with the engine's
// defaults, a generated half-sine reference and scripted boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/testing/fixed_clock.h"
#include "common/testing/recording_surface.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "shock/display/shock_screen.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_doubles.h"

namespace qor8::testing {

// The factor a caption gives its curve: f of "(Xf)", 1 without one.
inline double CaptionFactor(const std::string& caption) {
  const std::size_t at = caption.find("(X");
  return at == std::string::npos ? 1.0 : std::stod(caption.substr(at + 2));
}

class ShockScreenTest : public ::testing::Test {
 protected:
  ShockScreenTest() {
    SetDefaultParameters(ctx);
    GenerateShockPulse(ctx.state.tables, ctx.Params);
    for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 100;
    ctx.Attach(screen);
  }

  // The recorded calls that start with `prefix`.
  std::vector<std::string> CallsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : plot.Calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  // Lines drawn in one palette colour.
  std::size_t LinesIn(int color) const {
    const std::string tail = ColorText(PaletteColor(color));
    std::size_t n = 0;
    for (const auto& c : CallsStarting("LINE ")) n += c.size() >= tail.size() && c.ends_with(tail);
    return n;
  }
  // Channel k (1 to 8) holds the reference pulse at `level` g, 100 counts a g.
  void ChannelFollowsTheReference(int k, float level) {
    for (int j = 0; j <= 1023; ++j) {
      ctx.state.pulse.ScanData(j * 8 + k - 1) =
          static_cast<std::int16_t>(std::lround(100 * level * 0.0125 * ctx.state.tables.ReferencePulse(j)));
    }
  }
  void CheckOnly(std::initializer_list<std::string> items) {
    for (const char* name : {"mnuViewTest", "mnuViewAbort", "mnuViewDrive", "mnuViewSRS"}) {
      forms.SetChecked(name, false);
    }
    for (int k = 0; k < 16; ++k) forms.SetChecked(ItemName("mnuViewResponse", k), false);
    for (const auto& item : items) forms.SetChecked(item, true);
  }

  ScriptedDialogs dialogs;
  RecordingShockForms forms;
  FixedClock clock;
  SeededRandom random;
  ShockContext ctx{ShockPorts{dialogs, forms, clock, random}};
  RecordingSurface plot{7000, 4455};
  ShockScreen screen{ctx, plot};
};

}  // namespace qor8::testing
