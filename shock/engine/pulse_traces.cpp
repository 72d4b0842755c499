#include "shock/engine/pulse_traces.h"

#include <cmath>

namespace qor8 {
namespace {

void ResetCurves(TraceCurves& c) {
  c.CurveAccelPrev = 0;
  c.CurveVelocityPrev = 0;
  c.CurveDisplacementPrev = 0;
}

// Velocity and displacement of point i after its acceleration; `decay` replaces the integration
// by a tenth's loss a sample. The point goes to the sink with the values it ran between.
void Integrate(TraceCurves& c, int i, double rateMultiplier, bool decay, TraceSink* sink) {
  TracePoint point{i, c.CurveAccelPrev, c.CurveAccel, c.CurveVelocityPrev, 0, c.CurveDisplacementPrev, 0};
  const double step = rateMultiplier * 0.25;
  c.CurveAccelPrev = c.CurveAccel;
  c.CurveVelocity = decay ? static_cast<float>(c.CurveVelocityPrev * 0.9)
                          : static_cast<float>(c.CurveVelocityPrev + c.CurveAccel * 0.08 / step);
  c.CurveVelocityPrev = c.CurveVelocity;
  c.CurveDisplacement = decay ? static_cast<float>(c.CurveDisplacementPrev * 0.9)
                              : static_cast<float>(c.CurveDisplacementPrev + c.CurveVelocity * 0.153 / step);
  c.CurveDisplacementPrev = c.CurveDisplacement;
  point.velocityTo = c.CurveVelocity;
  point.displacementTo = c.CurveDisplacement;
  if (sink) sink->Point(point);
}

void TakePeak(float value, float& peak) {
  if (std::fabs(value) > peak) peak = std::fabs(value);
}

}  // namespace

void ReferenceTrace(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                    TraceCurves& curves, TracePeaks& peaks, TraceSink* sink) {
  ResetCurves(curves);
  peaks.Reference = PeakSet{};
  for (int i = 1; i <= 1023; ++i) {
    curves.CurveAccel = static_cast<float>(testLevel * 0.0125 * referencePulse(i));
    Integrate(curves, i, rateMultiplier, false, sink);
    PeakSet& r = peaks.Reference;
    if (std::fabs(curves.CurveAccelPrev) > r.Accel) {
      r.Accel = std::fabs(curves.CurveAccelPrev);
      peaks.Response.Accel = r.Accel;
    }
    TakePeak(curves.CurveVelocityPrev, r.Velocity);
    TakePeak(curves.CurveDisplacementPrev, r.Displacement);
  }
}

ChannelPlace ChannelPlaceOf(int channel) { return ChannelPlace{channel > 8, (channel - 1) % 8}; }

float ChannelAccel(const ScanBlock& scans, const ChannelTraceInput& in, int i, float previous) {
  const int offset = ChannelPlaceOf(in.channel).offset;
  // Sums in 32 bits: four full-scale samples do not overflow.
  const auto d = [&](int j) { return static_cast<std::int32_t>(scans(j * 8 + offset)) - in.zeroOffset; };
  if (in.averaging == 0.0f) return static_cast<float>(d(i) * 1.0 / in.scale);
  if (in.averaging == 1.0f) return static_cast<float>((d(i - 2) + d(i - 1) + d(i) + d(i + 1)) * 0.25 / in.scale);
  return previous;
}

void ChannelTrace(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                  PeakSet& peaks, TraceSink* sink) {
  ResetCurves(curves);
  peaks = PeakSet{};
  const bool halfTrace = in.channel == 1 || in.channel == 9;
  const double decayFrom = 9.1 * in.pulseSamples;
  for (int i = 3; i <= 1022; ++i) {
    curves.CurveAccel = ChannelAccel(scans, in, i, curves.CurveAccel);
    Integrate(curves, i, in.rateMultiplier, i > decayFrom, sink);
    TakePeak(curves.CurveAccelPrev, peaks.Accel);
    if (halfTrace && i >= 512) continue;
    TakePeak(curves.CurveVelocityPrev, peaks.Velocity);
    TakePeak(curves.CurveDisplacementPrev, peaks.Displacement);
  }
}

}  // namespace qor8
