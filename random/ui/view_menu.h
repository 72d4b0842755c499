#pragma once
// The View menu: what the live plot shows, its background, zoom and Y-axis limits, and the
// cursor read-out of a click on the plot.

#include "random/engine/random_context.h"

namespace qor8 {

void ViewChannelsClick(RandomContext& ctx, int group);  // 0 all, 1 channels 1-8, 2 9-16
void ViewResponseClick(RandomContext& ctx, int index);
void ViewAveResponseClick(RandomContext& ctx, int index);
void ViewAbortClick(RandomContext& ctx);
void ViewDriveClick(RandomContext& ctx);
void ViewTransferOutClick(RandomContext& ctx, int index);
void ViewTransferInClick(RandomContext& ctx, int index);
void ViewWaveClick(RandomContext& ctx, int index);
void ViewRefreshClick(RandomContext& ctx);
void ViewDisplayAveClick(RandomContext& ctx, bool on);
void ViewPlotColorClick(RandomContext& ctx, bool white);
void ViewXaxisClick(RandomContext& ctx, bool zoomIn);
void ViewYmaxClick(RandomContext& ctx, int index);
void ViewYminClick(RandomContext& ctx, int index);
// Mouse-down on the plot at x, y (twips of the plot), any button.
void PlotMouseDown(RandomContext& ctx, double x, double y);

}  // namespace qor8
