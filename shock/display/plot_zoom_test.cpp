/*
 * Drives a real shock screen on a recording surface and reads back the profile's scales, captions
 * and label visibility. The screen works on the fixture's context and clock, so a value a test
 * sets there takes effect at the next call. Key commands take the longer path, through the
 * context's display port to the same screen.
 */
#include <gtest/gtest.h>

#include "shock/display/testing/screen_fixture.h"
#include "shock/engine/remote_commands.h"

namespace qor8 {
namespace {

using testing::ShockScreenTest;

// `scale` must refer to the very field that `zoom` changes, since it is read back after each call.
std::vector<float> Steps(float start, int count, float& scale, const std::function<void()>& zoom) {
  scale = start;
  std::vector<float> out;
  for (int n = 0; n < count; ++n) {
    zoom();
    out.push_back(scale);
  }
  return out;
}

TEST_F(ShockScreenTest, ZoomStepsToTheirEnds) {
  float& x = ctx.state.profile.XScale;
  float& y = ctx.state.profile.YScale;
  // Each run makes one call more than there are steps left, so the repeated last value shows the
  // scale holding at its end.
  EXPECT_EQ(Steps(1, 4, x, [&] { screen.ZoomXaxisIn(); }),
            (std::vector<float>{0.5f, 0.25f, 0.1f, 0.1f}));
  EXPECT_EQ(Steps(0.1f, 7, x, [&] { screen.ZoomXaxisOut(); }),
            (std::vector<float>{0.25f, 0.5f, 1, 2, 4, 8, 8}));
  EXPECT_EQ(Steps(0.25f, 5, y, [&] { screen.ZoomYaxisIn(); }),
            (std::vector<float>{0.1f, 0.05f, 0.02f, 0.01f, 0.01f}));
  EXPECT_EQ(Steps(0.01f, 9, y, [&] { screen.ZoomYaxisOut(); }),
            (std::vector<float>{0.02f, 0.05f, 0.1f, 0.25f, 0.5f, 1, 2, 4, 4}));
  EXPECT_EQ(forms.Caption("lblY0"), "400");  // each step redrew
}

TEST_F(ShockScreenTest, CursorCaptionsAtKnownPlaces) {
  struct Case {
    float units, x, y;
    const char* caption;
  } cases[] = {{0, 3500, 2227.5f, "  Time = 50. Msec. , G = 0."},
               {0, 7000, 0, "  Time = 100. Msec. , G = 25."},
               {1, 700, 0, "  Time = 10. Msec. , Acc = 240.5"},
               {2, 0, 4455, "  Time = 0. Msec. , G = -25."}};
  // These scales make the full width 100 ms and the half height 25 g: on the 7000 by 4455 surface
  // x = 3500 reads 50 ms.
  ctx.state.profile.XScale = 1;
  ctx.state.profile.YScale = 0.25f;
  for (const auto& c : cases) {
    ctx.Params(kParamUnits) = c.units;
    screen.State().CursorX = c.x;
    screen.State().CursorY = c.y;
    screen.ShowPlotCursor();
    EXPECT_EQ(forms.Caption("lblCursor"), c.caption);
    EXPECT_TRUE(forms.Visible("lblCursor"));
  }
}

TEST_F(ShockScreenTest, CursorHidesAfterThreeSecondsAcrossMidnight) {
  clock.SetSecondsSinceMidnight(86399.5);
  clock.SetMilliseconds(0xFFFFF000u);  // the counter wraps too
  screen.ShowPlotCursor();
  // Two seconds after the click, though the time of day has dropped from 86399.5 to 1.5.
  clock.SetSecondsSinceMidnight(1.5);
  clock.SetMilliseconds(0xFFFFF000u + 2000);
  screen.CursorLabelTimeout();
  EXPECT_TRUE(forms.Visible("lblCursor"));
  clock.SetSecondsSinceMidnight(2.6);
  clock.SetMilliseconds(0xFFFFF000u + 3100);
  // The panel update runs the time-out itself: 3100 ms exceeds the 3000 ms limit.
  screen.UpdateStatusPanel();
  EXPECT_FALSE(forms.Visible("lblCursor"));
  EXPECT_FLOAT_EQ(screen.State().CursorTime, 86399.5f);
}

// The engine's keys reach the screen through its display port.
TEST_F(ShockScreenTest, EngineKeysZoomAndRedrawThroughThePort) {
  ctx.state.profile.XScale = 1;
  HandleKeyCommand(ctx, 'X');
  EXPECT_EQ(ctx.state.profile.XScale, 0.5f);
  EXPECT_EQ(forms.Caption("lblX5"), "50");
  plot.ForgetCalls();
  HandleKeyCommand(ctx, 'J');
  EXPECT_EQ(plot.Calls().front(), "CLEAR");
}

}  // namespace
}  // namespace qor8
