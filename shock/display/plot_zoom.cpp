// Zoom of the plot's two axes in fixed steps, and the cursor read-out of a click.
#include "common/checked.h"
#include "common/number_format.h"
#include "shock/display/plot_mapping.h"
#include "shock/display/shock_screen.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

namespace {

// Corrections compare in single precision, so the steps land on their lists.
float XIn(float x) {
  // Steps down 8, 4, 2, 1, 0.5, 0.25, 0.1. Halving 0.25 gives 0.125, which is replaced by 0.1, and
  // 0.1 stays where it is.
  x *= 0.5f;
  if (x == 0.125f) x = 0.1f;
  if (x < 0.1f) x = 0.1f;
  return x;
}

float XOut(float x) {
  x *= 2.0f;
  // Doubling 0.1 would leave the list at 0.2; 0.25 puts it back, so zooming out retraces the steps
  // in.
  if (x == 0.2f) return 0.25f;
  return x > 8.0f ? 8.0f : x;
}

// Below 0.25 the steps are 0.1, 0.05, 0.02 and 0.01: two halvings are replaced, 0.125 and 0.025,
// and 0.01 is the floor.
float YIn(float y) {
  y *= 0.5f;
  if (y == 0.125f) y = 0.1f;
  if (y == 0.025f) y = 0.02f;
  if (y < 0.01f) y = 0.01f;
  return y;
}

float YOut(float y) {
  y *= 2.0f;
  // Reached from 0.02, so the way out passes through 0.05 as the way in does.
  if (y == 0.04f) return 0.05f;
  if (y == 0.2f) return 0.25f;
  return y > 4.0f ? 4.0f : y;
}

}  // namespace

void ShockScreen::ZoomXaxisIn() {
  ctx_.state.profile.XScale = XIn(ctx_.state.profile.XScale);
  RefreshPlot();
}

void ShockScreen::ZoomXaxisOut() {
  ctx_.state.profile.XScale = XOut(ctx_.state.profile.XScale);
  RefreshPlot();
}

// A smaller YScale makes the curves taller. At the end of the list the factor stays put, but the
// plot is still redrawn.
void ShockScreen::ZoomYaxisIn() {
  ctx_.state.profile.YScale = YIn(ctx_.state.profile.YScale);
  RefreshPlot();
}

void ShockScreen::ZoomYaxisOut() {
  ctx_.state.profile.YScale = YOut(ctx_.state.profile.YScale);
  RefreshPlot();
}

// Reads the plot size itself, so the figures fit the surface as it is at the click.
void ShockScreen::ShowPlotCursor() {
  state_.CursorTime = static_cast<float>(ctx_.clock.SecondsSinceMidnight());
  state_.CursorShownAt = ctx_.clock.Milliseconds();
  state_.PlotWidth = RoundedSize(plot_.ScaleWidth());
  state_.PlotHeight = RoundedSize(plot_.Height());
  const float units = ctx_.Params(kParamUnits);
  if (units == 0 || units == 1 || units == 2) {
    const bool metric = units == 1;
    const double w = state_.PlotWidth, h = state_.PlotHeight;
    const ShockProfile& pr = ctx_.state.profile;
    // The full width spans XScale x 100 ms: a click at mid-width with XScale 8 reads 400.
    const double t = CheckedDivide(state_.CursorX, w) * (pr.XScale * 100.0);
    const double y = pr.YScale * (metric ? 1924.0 : 200.0) * CheckedDivide(h * 0.5 - state_.CursorY, h);
    ctx_.forms.SetCaption("lblCursor", "  Time = " + FormatNumber(t, "###.#") + " Msec. " +
                                           (metric ? ", Acc = " : ", G = ") + FormatNumber(y, "###.##"));
  }
  // Done for other unit codes too; the label then shows with the caption it already had.
  state_.CursorShown = true;
  ctx_.forms.SetVisible("lblCursor", true);
}

}  // namespace qor8
