#pragma once
// The sine plot's coordinate system: the scale factors of each zoom step and the one
// log-log mapping from frequency and level to a point of the picture, with its inverse for
// the cursor read-out.

#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "common/surface.h"
#include "sine/display/display_state.h"

namespace qor8 {

inline constexpr int kSineXZoom = 51;  // `Params` index of the X zoom step, 1 to 3
inline constexpr int kSineYZoom = 52;  // `Params` index of the Y zoom step, 0 to 3
inline constexpr float kWidestXScale = 0.1086f;  // X step 3: 1 Hz to about 10 kHz

// Sets the scale factors from the zoom steps. An X step of 0 is stored as 3; any other X
// step outside 1 to 3 takes the widest factor, a Y step outside 0 to 3 keeps the previous
// factor and decade count.
void ApplyZoomSteps(ParamsArray& params, SineDisplayState& state);

// Level at the bottom edge is 1/k: k is 100 at Y step 0, else 10.
double LevelFactor(float yZoomStep);

// x = W PlotXScale ln f, y = H (1 - PlotYScale ln(k v)), W and H rounded to whole twips.
struct SineMapping {
  double width = 0;
  double height = 0;
  double xScale = 0;
  double yScale = 0;
  double k = 10;

  // Coordinates are held finite; a frequency or level at or below 0 lies far off the picture.
  double X(double f) const;
  double Y(double v) const;
  // The inverse: frequency and level (before any unit factor) at a picture position.
  double FrequencyAt(double x) const;
  double LevelAt(double y) const;
};

// Whether the channel group `Params`(109) shows a channel: channels 1-8 with group 0 or 1,
// channels 9-16 with group 0 or 2.
bool ChannelGroupShows(float group, int channel);

SineMapping MappingFor(const Surface& surface, const SineDisplayState& state, float yZoomStep);

// Heights of the level lines in drawing order: ten per decade.
std::vector<double> LevelLinesY(const SineMapping& m, int decades);
// Positions of the frequency lines in drawing order: 1 to 9 times 10^i for i = 0 to `decades`.
std::vector<double> FrequencyLinesX(const SineMapping& m, int decades);

}  // namespace qor8
