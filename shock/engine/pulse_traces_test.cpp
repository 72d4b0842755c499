#include "shock/engine/pulse_traces.h"

#include <gtest/gtest.h>

#include <vector>

namespace qor8 {
namespace {

struct PointRecorder {
  void operator()(const TracePoint& p) { points.push_back(p); }
  std::vector<TracePoint> points;
};

ChannelTraceInput Channel(int k, float averaging = 0) {
  return ChannelTraceInput{k, 100.0f, 51.2f, 4.0f, averaging, 0};
}

// Sets sample i of channel k's slot in a block.
void SetSample(ScanBlock& s, int k, int i, std::int16_t v) { s(i * 8 + ChannelPlaceOf(k).offset) = v; }

TEST(PulseTracesTest, ReferenceTraceIntegratesFromZeroAndCarriesItsPeakIntoTheResponse) {
  PulseArray ref{};
  for (int i = 10; i < 20; ++i) ref(i) = 80.0f;  // TestLevel 10: 10 g for ten samples
  TraceCurves c;
  c.CurveVelocityPrev = 99.0f;  // left by an earlier trace
  TracePeaks peaks;
  peaks.Response.Accel = 500.0f;
  PointRecorder sink;
  ReferenceTraceTo(ref, 10.0f, 4.0f, c, peaks, sink);
  ASSERT_EQ(sink.points.size(), 1023u);
  EXPECT_EQ(sink.points.front().i, 1);
  EXPECT_EQ(sink.points.front().velocityFrom, 0.0f);
  EXPECT_FLOAT_EQ(peaks.Reference.Accel, 10.0f);
  EXPECT_FLOAT_EQ(peaks.Response.Accel, 10.0f);
  // Ten samples of 10 g x 0.08 / (4 x 0.25): velocity 8, no decay in the reference.
  EXPECT_NEAR(peaks.Reference.Velocity, 8.0f, 1e-4f);
  EXPECT_NEAR(c.CurveVelocity, 8.0f, 1e-4f);
  EXPECT_GT(peaks.Reference.Displacement, 1000 * 8.0f * 0.153f * 0.99f);
}

TEST(PulseTracesTest, FourSampleMeanCoversTwoSamplesBeforeAndOneAfter) {
  ScanBlock s{};
  SetSample(s, 1, 100, 400);
  for (int i = 97; i <= 103; ++i) {
    const float expected = (i >= 99 && i <= 102) ? 1.0f : 0.0f;  // 400 / 4 / 100 counts per g
    EXPECT_FLOAT_EQ(ChannelAccel(s, Channel(1, 1), i, -7.0f), expected) << i;
  }
  EXPECT_FLOAT_EQ(ChannelAccel(s, Channel(1, 0), 100, -7.0f), 4.0f);
  EXPECT_FLOAT_EQ(ChannelAccel(s, Channel(1, 2), 100, -7.0f), -7.0f);  // another P(67) keeps it
  for (int i = 0; i < 4; ++i) SetSample(s, 1, 200 + i, 32767);        // no 16-bit overflow
  EXPECT_FLOAT_EQ(ChannelAccel(s, Channel(1, 1), 202, 0), 327.67f);
}

TEST(PulseTracesTest, FirstChannelOfEachCardCountsVelocityAndDisplacementOnlyInTheFirstHalf) {
  for (int k : {1, 2, 9, 10}) {
    ScanBlock s{};
    for (int i = 520; i < 530; ++i) SetSample(s, k, i, 1000);  // 10 g late in the trace
    TraceCurves c;
    PeakSet peaks{1, 1, 1};
    ChannelTrace(s, ChannelTraceInput{k, 100.0f, 100.0f, 1.0f, 0, 0}, c, peaks);  // no decay
    EXPECT_FLOAT_EQ(peaks.Accel, 10.0f) << k;
    if (k == 1 || k == 9) {
      EXPECT_EQ(peaks.Velocity, 0.0f) << k;
      EXPECT_EQ(peaks.Displacement, 0.0f) << k;
    } else {
      EXPECT_NEAR(peaks.Velocity, 10 * 10 * 0.08f / 0.25f, 1e-3f) << k;
      EXPECT_GT(peaks.Displacement, 0.0f) << k;
    }
  }
}

TEST(PulseTracesTest, VelocityAndDisplacementDecayByATenthASampleAfterNinePointOneWidths) {
  ScanBlock s{};
  for (int i = 3; i <= 1022; ++i) SetSample(s, 2, i, 100);  // 1 g throughout
  TraceCurves c;
  PeakSet peaks;
  PointRecorder sink;
  ChannelTraceTo(s, ChannelTraceInput{2, 100.0f, 50.0f, 1.0f, 0, 0}, c, peaks, sink);  // 455
  const TracePoint& last = sink.points.at(455 - 3);
  const TracePoint& first = sink.points.at(456 - 3);
  EXPECT_FLOAT_EQ(last.velocityTo, last.velocityFrom + 0.32f);
  EXPECT_FLOAT_EQ(first.velocityTo, first.velocityFrom * 0.9f);
  EXPECT_FLOAT_EQ(first.displacementTo, first.displacementFrom * 0.9f);
  EXPECT_FLOAT_EQ(first.accelTo, 1.0f);  // the acceleration is not touched
  EXPECT_FLOAT_EQ(peaks.Velocity, last.velocityTo);
}

}  // namespace
}  // namespace qor8
