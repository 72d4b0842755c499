#pragma once
// The arithmetic of the plot's pulse traces, shared by the display (which draws each point) and
// the engine (which needs the peaks when no channel was drawn): the reference trace at the test
// level and a channel's response, with the integrated velocity and displacement and their peaks.
// Samples are 1 / (1280 x F) s apart; acceleration in g.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "board/channel_gains.h"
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
  // The channel's input reached its full scale in the pulse: Accel is the input range, and the
  // response went beyond it.
  bool Overload = false;
};

struct TracePeaks {
  PeakSet Reference;  // the test profile's, renewed only by the reference trace
  PeakSet Response;   // the last channel trace's (the reference trace sets its Accel too)
  // The last plotted pulse's response, as its checks read it. The panel, the page and the files
  // show it: a later refresh on another view (a change of units draws the test profile) or of
  // another channel leaves it.
  PeakSet LastPulse;
};

// One point of a trace: its three segments run from the previous values to the present ones.
struct TracePoint {
  int i;
  float accelFrom, accelTo;
  float velocityFrom, velocityTo;
  float displacementFrom, displacementTo;
};

// The test profile: points 1 to 1023 of TestLevel x 0.0125 x ReferencePulse (no polarity, no
// decay); resets the curves and the reference peaks first, and carries the acceleration peak
// into the response's.
void ReferenceTrace(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                    TraceCurves& curves, TracePeaks& peaks);
// The same, handing every point to `onPoint(const TracePoint&)` as it is computed (the display
// draws its segments).
template <class OnPoint>
void ReferenceTraceTo(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                      TraceCurves& curves, TracePeaks& peaks, OnPoint&& onPoint);

// Where channel k (1 to 16) lies: its card's block (false: first card) and offset in a scan.
struct ChannelPlace {
  bool slave;
  int offset;
};
inline ChannelPlace ChannelPlaceOf(int channel) { return ChannelPlace{channel > 8, (channel - 1) % 8}; }

// What a channel trace reads besides its samples.
struct ChannelTraceInput {
  int channel;            // 1 to 16
  float scale;            // counts per g
  float pulseSamples;     // N: from point 9.1 x N on velocity and displacement decay by 0.9
  float rateMultiplier;   // F
  float averaging;        // P(67): 0 one sample, 1 four-sample mean, else the last value kept
  std::int16_t zeroOffset;
};

// Whether any of a channel's 1024 samples in `scans` stands at the input's full scale.
inline bool ChannelOverloaded(const ScanBlock& scans, int channel) {
  const int offset = ChannelPlaceOf(channel).offset;
  for (int i = 0; i < 1024; ++i) {
    if (std::abs(static_cast<int>(scans(i * 8 + offset))) >= kInputFullScale) return true;
  }
  return false;
}

// The acceleration of point i (3 to 1022) of a channel, or `previous` for another averaging.
inline float ChannelAccel(const ScanBlock& scans, const ChannelTraceInput& in, int i, float previous) {
  const int offset = ChannelPlaceOf(in.channel).offset;
  // Sums in 32 bits: four full-scale samples do not overflow.
  const auto d = [&](int j) { return static_cast<std::int32_t>(scans(j * 8 + offset)) - in.zeroOffset; };
  if (in.averaging == 0.0f) return static_cast<float>(d(i) * 1.0 / in.scale);
  if (in.averaging == 1.0f) return static_cast<float>((d(i - 2) + d(i - 1) + d(i) + d(i + 1)) * 0.25 / in.scale);
  return previous;
}

// Channel response: points 3 to 1022 of the channel's samples; resets the curves and the
// response peaks first. Channels 1 and 9 count velocity and displacement peaks only below
// point 512.
void ChannelTrace(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                  PeakSet& peaks);
// The same, handing every point to `onPoint`.
template <class OnPoint>
void ChannelTraceTo(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                    PeakSet& peaks, OnPoint&& onPoint);

// ---- the traces' arithmetic ------------------------------------------------------------------

// The sampling rate against the built-in 5.12 kHz (a rate multiplier of 4): a scan lasts that
// many times less, so the velocity and displacement sums divide each scan's term by it, on the
// screen and on the page alike.
inline double RateAgainstBuiltIn(double rateMultiplier) { return rateMultiplier * 0.25; }

// Whether point i of a channel's trace lies in the pulse's tail, from 9.1 x N on, where its
// velocity and displacement decay by a tenth a point back to 0 (an overloaded pulse's sums
// would otherwise stand off the zero line), on the screen and on the page alike.
inline bool InPulseTail(int i, double pulseSamples) { return i > 9.1 * pulseSamples; }

namespace trace_detail {

inline void ResetCurves(TraceCurves& c) {
  c.CurveAccelPrev = 0;
  c.CurveVelocityPrev = 0;
  c.CurveDisplacementPrev = 0;
}

// Velocity and displacement of point i after its acceleration; `decay` replaces the integration
// by a tenth's loss a sample. The point goes to onPoint with the values it ran between.
template <class OnPoint>
inline void Integrate(TraceCurves& c, int i, double rateMultiplier, bool decay, OnPoint& onPoint) {
  TracePoint point{i, c.CurveAccelPrev, c.CurveAccel, c.CurveVelocityPrev, 0, c.CurveDisplacementPrev, 0};
  const double step = RateAgainstBuiltIn(rateMultiplier);
  c.CurveAccelPrev = c.CurveAccel;
  c.CurveVelocity = decay ? static_cast<float>(c.CurveVelocityPrev * 0.9)
                          : static_cast<float>(c.CurveVelocityPrev + c.CurveAccel * 0.08 / step);
  c.CurveVelocityPrev = c.CurveVelocity;
  c.CurveDisplacement = decay ? static_cast<float>(c.CurveDisplacementPrev * 0.9)
                              : static_cast<float>(c.CurveDisplacementPrev + c.CurveVelocity * 0.153 / step);
  c.CurveDisplacementPrev = c.CurveDisplacement;
  point.velocityTo = c.CurveVelocity;
  point.displacementTo = c.CurveDisplacement;
  onPoint(point);
}

inline void TakePeak(float value, float& peak) {
  if (std::fabs(value) > peak) peak = std::fabs(value);
}

}  // namespace trace_detail

template <class OnPoint>
void ReferenceTraceTo(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                      TraceCurves& curves, TracePeaks& peaks, OnPoint&& onPoint) {
  trace_detail::ResetCurves(curves);
  peaks.Reference = PeakSet{};
  for (int i = 1; i <= 1023; ++i) {
    curves.CurveAccel = static_cast<float>(testLevel * 0.0125 * referencePulse(i));
    trace_detail::Integrate(curves, i, rateMultiplier, false, onPoint);
    PeakSet& r = peaks.Reference;
    if (std::fabs(curves.CurveAccelPrev) > r.Accel) {
      r.Accel = std::fabs(curves.CurveAccelPrev);
      peaks.Response.Accel = r.Accel;
    }
    trace_detail::TakePeak(curves.CurveVelocityPrev, r.Velocity);
    trace_detail::TakePeak(curves.CurveDisplacementPrev, r.Displacement);
  }
}

template <class OnPoint>
void ChannelTraceTo(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                    PeakSet& peaks, OnPoint&& onPoint) {
  trace_detail::ResetCurves(curves);
  peaks = PeakSet{};
  peaks.Overload = ChannelOverloaded(scans, in.channel);
  const bool halfTrace = in.channel == 1 || in.channel == 9;
  for (int i = 3; i <= 1022; ++i) {
    curves.CurveAccel = ChannelAccel(scans, in, i, curves.CurveAccel);
    trace_detail::Integrate(curves, i, in.rateMultiplier, InPulseTail(i, in.pulseSamples), onPoint);
    trace_detail::TakePeak(curves.CurveAccelPrev, peaks.Accel);
    if (halfTrace && i >= 512) continue;
    trace_detail::TakePeak(curves.CurveVelocityPrev, peaks.Velocity);
    trace_detail::TakePeak(curves.CurveDisplacementPrev, peaks.Displacement);
  }
}

}  // namespace qor8
