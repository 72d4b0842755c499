#pragma once
// What the shock screen display keeps between calls.

#include <cstdint>

#include "common/bounded_array.h"

namespace qor8 {

struct ShockDisplayState {
  std::int32_t PlotWidth = 0, PlotHeight = 0;  // the plot surface's size as last read
  BoundedArray<float, 0, 2048> FftWork{};      // the spectrum's interleaved transform
  float CursorX = 0, CursorY = 0;              // the last click on the plot, twips
  float CursorTime = 0;                        // its time of day, seconds
  std::uint32_t CursorShownAt = 0;             // its monotonic milliseconds
  bool CursorShown = false;
  bool DrewChannelView = false;                // the last refresh ran a channel view
};

}  // namespace qor8
