#pragma once
// The arithmetic of the plot's pulse traces, shared by the display (which draws each point) and
// the engine (which needs the peaks when no channel was drawn): the reference trace at the test
// level and a channel's response, with the integrated velocity and displacement and their peaks.
// Samples are 1 / (1280 x F) s apart; acceleration in g.

#include <cstdint>

#include "shock/engine/pulse_arrays.h"

namespace qor8 {

// The curve values the traces share; they persist from one trace to the next, as a point that
// computes no new acceleration keeps the last one.
struct TraceCurves {
  float CurveAccel = 0, CurveAccelPrev = 0;
  float CurveVelocity = 0, CurveVelocityPrev = 0;
  float CurveDisplacement = 0, CurveDisplacementPrev = 0;
};

// Largest absolute values (displacement zero to peak).
struct PeakSet {
  float Accel = 0, Velocity = 0, Displacement = 0;
};

struct TracePeaks {
  PeakSet Reference;  // the test profile's, renewed only by the reference trace
  PeakSet Response;   // the last channel trace's (the reference trace sets its Accel too)
};

// One point of a trace: its three segments run from the previous values to the present ones.
struct TracePoint {
  int i;
  float accelFrom, accelTo;
  float velocityFrom, velocityTo;
  float displacementFrom, displacementTo;
};

// Receives every point of a trace as it is computed (the display draws the segments).
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Point(const TracePoint& point) = 0;
};

// The test profile: points 1 to 1023 of TestLevel x 0.0125 x ReferencePulse (no polarity, no
// decay); resets the curves and the reference peaks first, and carries the acceleration peak
// into the response's.
void ReferenceTrace(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                    TraceCurves& curves, TracePeaks& peaks, TraceSink* sink = nullptr);

// Where channel k (1 to 16) lies: its card's block (false: first card) and offset in a scan.
struct ChannelPlace {
  bool slave;
  int offset;
};
ChannelPlace ChannelPlaceOf(int channel);

// What a channel trace reads besides its samples.
struct ChannelTraceInput {
  int channel;            // 1 to 16
  float scale;            // counts per g
  float pulseSamples;     // N: from point 9.1 x N on velocity and displacement decay by 0.9
  float rateMultiplier;   // F
  float averaging;        // P(67): 0 one sample, 1 four-sample mean, else the last value kept
  std::int16_t zeroOffset;
};

// The acceleration of point i (3 to 1022) of a channel, or `previous` for another averaging.
float ChannelAccel(const ScanBlock& scans, const ChannelTraceInput& in, int i, float previous);

// Channel response: points 3 to 1022 of the channel's samples; resets the curves and the
// response peaks first. Channels 1 and 9 count velocity and displacement peaks only below
// point 512.
void ChannelTrace(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                  PeakSet& peaks, TraceSink* sink = nullptr);

}  // namespace qor8
