#include "shock/engine/pulse_traces.h"

namespace qor8 {

namespace {

// Hands each point on to a sink, when there is one.
struct SinkPoints {
  TraceSink* sink;
  void operator()(const TracePoint& point) const {
    if (sink) sink->Point(point);
  }
};

}  // namespace

void ReferenceTrace(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                    TraceCurves& curves, TracePeaks& peaks, TraceSink* sink) {
  ReferenceTraceTo(referencePulse, testLevel, rateMultiplier, curves, peaks, SinkPoints{sink});
}

void ChannelTrace(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                  PeakSet& peaks, TraceSink* sink) {
  ChannelTraceTo(scans, in, curves, peaks, SinkPoints{sink});
}

}  // namespace qor8
