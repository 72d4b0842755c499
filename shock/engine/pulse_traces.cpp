#include "shock/engine/pulse_traces.h"

namespace qor8 {

namespace {

constexpr auto kNoPoints = [](const TracePoint&) {};

}  // namespace

void ReferenceTrace(const PulseArray& referencePulse, float testLevel, float rateMultiplier,
                    TraceCurves& curves, TracePeaks& peaks) {
  ReferenceTraceTo(referencePulse, testLevel, rateMultiplier, curves, peaks, kNoPoints);
}

void ChannelTrace(const ScanBlock& scans, const ChannelTraceInput& in, TraceCurves& curves,
                  PeakSet& peaks) {
  ChannelTraceTo(scans, in, curves, peaks, kNoPoints);
}

}  // namespace qor8
