#pragma once
// The sine screen display's own state: the plot's scale factors, the live plot's pens, the
// transfer-function values and the last cursor click. The printed report reads it.

#include <cstdint>

#include "common/bounded_array.h"
#include "sine/engine/sine_state.h"

namespace qor8 {

// End points of the curves drawn so far, twips (origin top left, y down).
struct PenPositions {
  float PenX = 0;
  BoundedArray<float, 1, kSineChannels> PenY{};
  float PenAverageY = 0;  // also the running sum while the average is formed
  float PenDriveY = 0;
  float PenTransferY = 0;
};

struct SineDisplayState {
  // The values that the default zoom steps (X 3, Y 3) give.
  float PlotXScale = 0.1086f;
  float PlotYScale = 0.1315f;
  std::int16_t PlotDecades = 3;
  PenPositions Pens;
  float TransferOutputLevel = 0;
  float TransferInputLevel = 0;
  float TransferRatio = 0;
  float CursorX = 0, CursorY = 0;
  float CursorTime = 0;
};

}  // namespace qor8
