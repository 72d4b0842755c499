/*
 * Turns clicks on the view menu and the plot into menu marks, engine settings and display calls.
 * Some handlers change only a mark and others only ask the display to act. Where a click both
 * stores a value and redraws, the store comes first, so that the redraw runs with the new choice
 * in place.
 */
#include "random/ui/view_menu.h"

#include <string_view>

#include "common/surface.h"
#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"

namespace qor8 {
namespace {

// Item k of a group of which at most one is checked: k inverted, every other unchecked.
bool ToggleOneOf(Forms& forms, std::string_view array, int index, int count) {
  const bool now = InvertMark(forms, ItemName(array, index));
  for (int k = 0; k < count; ++k) {
    // The clicked item is left out because InvertMark has already settled it; clearing it here
    // would make the menu disagree with the returned state.
    if (k != index) forms.SetChecked(ItemName(array, k), false);
  }
  return now;
}

void Redraw(RandomContext& ctx) {
  ctx.display().RefreshPlot();
  ctx.display().DrawResponsePlot();
}

void RedrawAxes(RandomContext& ctx) {
  ctx.display().RefreshPlot();
  ctx.display().DrawPlotAnnotation();
  ctx.display().DrawYAxisLabels();
}

}  // namespace

void ViewChannelsClick(RandomContext& ctx, int group) {
  CheckOnly(ctx.forms, {"mnuViewChannelsAll", "mnuViewChannelsLower", "mnuViewChannelsUpper"},
            group == 0 ? "mnuViewChannelsAll"
                       : (group == 1 ? "mnuViewChannelsLower" : "mnuViewChannelsUpper"));
  ctx.Params(kParamChannelsShown) = static_cast<float>(group);
  ctx.display().RefreshPlot();
}

void ViewResponseClick(RandomContext& ctx, int index) {
  InvertMark(ctx.forms, ItemName("mnuViewResponse", index));
  // Settings are rebuilt from the marks, not from the clicked index: with items 0 and 1 checked,
  // channels 1 and 2 get 2 and the other six get 1. An index of 8 or more changes its mark but
  // none of these settings.
  for (int channel = 1; channel <= 8; ++channel) {
    const bool shown = ctx.forms.Checked(ItemName("mnuViewResponse", channel - 1));
    ctx.Params(ResponseShownParam(channel)) = shown ? 2.0f : 1.0f;
  }
  Redraw(ctx);
}

void ViewAveResponseClick(RandomContext& ctx, int index) {
  InvertMark(ctx.forms, ItemName("mnuViewAveResponse", index));
  ctx.display().RefreshPlot();
}

void ViewAbortClick(RandomContext& ctx) { InvertMark(ctx.forms, "mnuViewAbort"); }
void ViewDriveClick(RandomContext& ctx) { InvertMark(ctx.forms, "mnuViewDrive"); }

void ViewTransferOutClick(RandomContext& ctx, int index) {
  const bool now = ToggleOneOf(ctx.forms, "mnuViewTransferOut", index, 10);
  // Zero stands for no selection, so the index is stored one higher: checking item 9 stores 10,
  // and clicking it again stores 0.
  ctx.Params(kParamTransferOutput) = now ? static_cast<float>(index + 1) : 0.0f;
  Redraw(ctx);
}

void ViewTransferInClick(RandomContext& ctx, int index) {
  const bool now = ToggleOneOf(ctx.forms, "mnuViewTransferIn", index, 10);
  ctx.Params(kParamTransferInput) = now ? static_cast<float>(index + 1) : 0.0f;
  Redraw(ctx);
}

// The returned state is dropped because no setting is written; the choice is held by the marks
// alone.
void ViewWaveClick(RandomContext& ctx, int index) { ToggleOneOf(ctx.forms, "mnuViewWave", index, 17); }

void ViewRefreshClick(RandomContext& ctx) { ctx.display().RefreshPlot(); }

void ViewDisplayAveClick(RandomContext& ctx, bool on) {
  CheckOnly(ctx.forms, {"mnuViewDisplayAveOff", "mnuViewDisplayAveOn"},
            on ? "mnuViewDisplayAveOn" : "mnuViewDisplayAveOff");
  ctx.Params(kParamDisplayAveraging) = on ? 1.0f : 0.0f;
}

void ViewPlotColorClick(RandomContext& ctx, bool white) {
  // Both the colour and its setting are in place before the refresh, so the redraw runs against
  // the new background.
  ctx.forms.Plot().SetBackColor(PaletteColor(white ? 15 : 0));
  ctx.Params(kParamPlotBackground) = white ? 1.0f : 0.0f;
  ctx.display().RefreshPlot();
  CheckOnly(ctx.forms, {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"},
            white ? "mnuViewPlotColorWhite" : "mnuViewPlotColorBlack");
}

void ViewXaxisClick(RandomContext& ctx, bool zoomIn) {
  if (zoomIn) {
    ctx.display().ZoomXaxisIn();
  } else {
    ctx.display().ZoomXaxisOut();
  }
}

void ViewYmaxClick(RandomContext& ctx, int index) {
  // What is stored is the menu index, not an axis value.
  ctx.Params(kParamYAxisTop) = static_cast<float>(index);
  RedrawAxes(ctx);
}

void ViewYminClick(RandomContext& ctx, int index) {
  ctx.Params(kParamYAxisBottom) = static_cast<float>(index);
  RedrawAxes(ctx);
}

void PlotMouseDown(RandomContext& ctx, double x, double y) {
  // ShowPlotCursor takes no coordinates, so the point has to be stored before the call.
  ctx.state.display.CursorX = static_cast<float>(x);
  ctx.state.display.CursorY = static_cast<float>(y);
  ctx.display().ShowPlotCursor();
}

}  // namespace qor8
