/*
 * Forwards each method to the free function of the same name, handing over the engine context and
 * the one display state this object owns. Drawing, zoom steps and cursor read-out therefore work
 * on the same state, including the geometry the read-out inverts.
 */
#include "random/display/random_screen.h"

#include "random/display/live_plot.h"
#include "random/display/plot_annotation.h"
#include "random/display/plot_geometry.h"
#include "random/display/plot_zoom.h"
#include "random/display/status_panel.h"

namespace qor8 {

// The `qor8::` prefix is needed: inside a member function the plain name would find the member
// itself, which takes no arguments.
void RandomScreen::RefreshPlot() { qor8::RefreshPlot(ctx_, state_); }
void RandomScreen::DrawPlotGrid() { qor8::DrawPlotGrid(ctx_, state_); }
void RandomScreen::DrawReferenceLines() { qor8::DrawReferenceLines(ctx_, state_); }
void RandomScreen::DrawPlotAnnotation() { qor8::DrawPlotAnnotation(ctx_, state_); }
void RandomScreen::DrawResponsePlot() { qor8::DrawResponsePlot(ctx_, state_); }
// The panel takes no display state; what it keeps lives in the context.
void RandomScreen::UpdateStatusPanel() { qor8::UpdateStatusPanel(ctx_); }
void RandomScreen::ZoomXaxisIn() { qor8::ZoomXaxisIn(ctx_, state_); }
void RandomScreen::ZoomXaxisOut() { qor8::ZoomXaxisOut(ctx_, state_); }
void RandomScreen::StepYmaxUp() { qor8::StepYmaxUp(ctx_, state_); }
void RandomScreen::StepYmaxDown() { qor8::StepYmaxDown(ctx_, state_); }
void RandomScreen::StepYminUp() { qor8::StepYminUp(ctx_, state_); }
void RandomScreen::StepYminDown() { qor8::StepYminDown(ctx_, state_); }
void RandomScreen::DrawYAxisLabels() { qor8::DrawYAxisLabels(ctx_, state_); }
void RandomScreen::ShowPlotCursor() { qor8::ShowPlotCursor(ctx_, state_); }

}  // namespace qor8
