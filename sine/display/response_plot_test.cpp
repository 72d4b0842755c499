#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/testing/case_names.h"
#include "common/testing/recorded_calls.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/testing/screen_fixture.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"

namespace qor8 {
namespace {

using testing::kPlotH;
using testing::kPlotW;
using testing::PrintTo;

class ResponsePlotTest : public testing::SineScreenTest {
 protected:
  ResponsePlotTest() {
    ctx.state.history.StoredPointCount = 1;
    ctx.state.history.LastStoredFrequency = 5;
    SetResponses(1);
    ctx.state.servo.DriveLevel = 0.01f;
    ctx.state.servo.ReferenceLevel = 2;
  }
  void SetResponses(float g) {
    for (int k = 1; k <= kSineChannels; ++k) ctx.state.servo.ChannelReadings(k).Smoothed = g;
  }
  void Mark(const std::string& array, int item, bool on = true) { view.SetChecked(ItemName(array, item), on); }
  // A point of the live plot at frequency f with every channel at g.
  void LivePoint(float f, float g) {
    ctx.state.run.Frequency = f;
    SetResponses(g);
    screen.DrawResponsePlot();
  }
  SineMapping Mapping() const { return MappingFor(plot, screen.State(), ctx.Params(kSineYZoom)); }
  const ResponseHistory& history() const { return ctx.state.history; }
};

struct StoreCase {
  const char* name;
  float direction, last, frequency;
  std::int16_t count;
  bool stored;
};

class StoringRule : public ResponsePlotTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoringRule, StoresOncePastOnePercentInTheSweepDirection) {
  const StoreCase c = GetParam();
  ctx.state.run.SweepDirection = c.direction;
  ctx.state.history.LastStoredFrequency = c.last;
  ctx.state.history.StoredPointCount = c.count;
  ctx.state.servo.ChannelReadings(3).Smoothed = 3.5f;
  ctx.state.servo.ChannelReadings(12).Smoothed = 12.5f;
  LivePoint(c.frequency, 1);
  if (!c.stored) {
    EXPECT_EQ(history().StoredPointCount, c.count);
    return;
  }
  EXPECT_EQ(history().StoredPointCount, c.count + 1);
  EXPECT_EQ(history().LastStoredFrequency, c.frequency);
  EXPECT_EQ(history().At(c.count, 1), c.frequency);
  EXPECT_EQ(history().At(c.count, 4), 1);  // channel 3 after this call's reading
  EXPECT_EQ(history().At(c.count, 10), 0.01f);
  EXPECT_EQ(history().At(c.count, 11), 2);
  EXPECT_EQ(history().At(c.count, 12), 0);  // never written
  EXPECT_EQ(history().At(c.count, 16), 1);  // channel 12
}

INSTANTIATE_TEST_SUITE_P(
    DirectionStepAndCap, StoringRule,
    ::testing::Values(StoreCase{"UpPastOnePercent", 2, 100, 101.5f, 1, true},
                      StoreCase{"UpAtOnePercent", 2, 100, 101, 1, false},
                      StoreCase{"UpGoingDown", 2, 100, 90, 1, false},
                      StoreCase{"DownPastOnePercent", 1, 100, 98.9f, 7, true},
                      StoreCase{"DownAtOnePercent", 1, 100, 99, 7, false},
                      StoreCase{"StandingStill", 2, 100, 100, 1, false},
                      StoreCase{"UnsetLastRaisedTo1HzUp", 2, 0, 1.02f, 0, true},
                      StoreCase{"UnsetLastRaisedTo1HzDown", 1, 0, 0.98f, 0, true},
                      StoreCase{"UnsetLastRaisedTo1HzTooClose", 2, 0.5f, 1.005f, 0, false},
                      StoreCase{"LastFreePoint", 2, 100, 200, 900, true},
                      StoreCase{"Full", 2, 100, 200, 901, false}),
    testing::CaseName());

TEST_F(ResponsePlotTest, ThreeDecadesUpAndDownStopStoringAt900Points) {
  ctx.state.run.SweepDirection = 2;
  float f = 5;
  for (; f < 5000; f *= 1.005f) LivePoint(f, 1);
  const int up = history().StoredPointCount - 1;
  EXPECT_GT(up, 600);
  EXPECT_LE(up, 695);  // at most ln 1000 / ln 1.01 points a way
  for (int i = 2; i <= up; ++i) EXPECT_GT(history().At(i, 1), 1.01 * history().At(i - 1, 1)) << i;
  ctx.state.run.SweepDirection = 1;
  for (; f > 5; f /= 1.005f) LivePoint(f, 1);
  EXPECT_EQ(history().StoredPointCount, 901);
  EXPECT_GT(history().At(900, 1), 5 * 1.01);  // the rest of the way down is not recorded
}

TEST_F(ResponsePlotTest, FrequencyAtOrBelowZeroSkipsTheWholeCall) {
  Mark("mnuViewResponse", 0);
  ctx.state.run.SweepDirection = 1;
  ctx.state.history.LastStoredFrequency = 1;
  screen.State().Pens.PenX = 123;
  for (float f : {0.0f, -0.1f, std::nanf("")}) {
    LivePoint(f, 1);
    EXPECT_EQ(screen.State().Pens.PenX, 123);
    EXPECT_TRUE(plot.Calls().empty());
    EXPECT_EQ(history().StoredPointCount, 1);
  }
}

// After a far frequency step the readings start from nothing: the live plot neither draws nor
// stores until they are measured again, and then goes on from the new point, not with a line
// from the old frequency's.
TEST_F(ResponsePlotTest, ResponsesNotYetMeasuredAfterAFarStepAreNeitherDrawnNorStored) {
  Mark("mnuViewResponse", 0);
  ctx.state.run.SweepDirection = 1;
  ctx.state.history.LastStoredFrequency = 120;
  LivePoint(100, 1);
  ASSERT_EQ(history().StoredPointCount, 2);
  SineServo& servo = ctx.state.servo;
  servo.AverageLength = kAverageSlots;
  servo.ReadingsSinceRestart = 0;  // the drive started again at 50 Hz
  plot.ForgetCalls();
  for (std::int16_t n = 1; n < kAverageSlots; ++n) {
    servo.ReadingsSinceRestart = n;
    LivePoint(50, 0.01f);
  }
  EXPECT_TRUE(plot.Calls().empty());
  EXPECT_EQ(history().StoredPointCount, 2);
  EXPECT_NEAR(screen.State().Pens.PenX, Mapping().X(100), 0.01);

  servo.ReadingsSinceRestart = kAverageSlots;
  LivePoint(50, 1);
  EXPECT_EQ(CountCalls("LINE"), 0) << "a line from the old frequency's point";
  EXPECT_EQ(history().StoredPointCount, 3);
  EXPECT_EQ(history().At(2, 2), 1);
  LivePoint(45, 1);
  const auto lines = testing::LinesOf(plot, "#FF0000");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].x1, Mapping().X(50), 0.01);
  EXPECT_NEAR(lines[0].x2, Mapping().X(45), 0.01);
}

TEST_F(ResponsePlotTest, ChannelCurvesAreLinesOrDotsOfTheShownGroup) {
  for (int i = 0; i < kSineChannels; ++i) Mark("mnuViewResponse", i);
  struct Case {
    float group;
    int lines, points;
  } cases[] = {{0, 8, 8}, {1, 4, 4}, {2, 4, 4}, {3, 0, 0}};
  for (const Case& c : cases) {
    ctx.Params(109) = c.group;
    plot.ForgetCalls();
    LivePoint(10, 1);
    EXPECT_EQ(CountCalls("LINE"), c.lines) << c.group;
    EXPECT_EQ(CountCalls("POINT"), c.points) << c.group;
    ASSERT_GE(plot.Calls().size(), 2u);
    EXPECT_EQ(plot.Calls().front(), "DRAWWIDTH 2");
    EXPECT_EQ(plot.Calls().back(), "DRAWWIDTH 1");
  }
  // Every height moves whether shown or not.
  const double y = Mapping().Y(1);
  for (int k = 1; k <= kSineChannels; ++k) EXPECT_NEAR(screen.State().Pens.PenY(k), y, 0.01) << k;
  plot.ForgetCalls();
  ctx.Params(109) = 0;
  LivePoint(20, 1);
  // Colours: channels 1 and 9 light red lines, 5 and 13 light red dots.
  EXPECT_EQ(CountCalls("LINE", "#FF0000"), 2);
  EXPECT_EQ(CountCalls("POINT", "#FF0000"), 2);
  EXPECT_EQ(CountCalls("LINE", "#800000"), 2);  // channels 3 and 11 in red
  EXPECT_EQ(CountCalls("POINT", "#0000FF"), 2);  // channels 8 and 16 in light blue
}

TEST_F(ResponsePlotTest, HeightsFollowTheLevelGridAtEachYStep) {
  ctx.state.servo.DriveLevel = 0.0001f;  // the floor lies at the 0.02 g grid level
  for (float yStep : {0.0f, 1.0f, 3.0f}) {
    ctx.Params(kSineYZoom) = yStep;
    screen.RefreshPlot();
    LivePoint(10, 0.5f);
    const SineMapping m = Mapping();
    EXPECT_NEAR(screen.State().Pens.PenY(7), m.Y(0.5), 0.01);
    EXPECT_NEAR(screen.State().Pens.PenDriveY, m.Y(0.02), 0.01);
    EXPECT_EQ(screen.State().Pens.PenDriveY > kPlotH, yStep != 0);
  }
  // A step outside 0 to 3 (only from a file) holds every height: horizontal strokes.
  Mark("mnuViewResponse", 0);
  const float before = screen.State().Pens.PenY(1);
  ctx.Params(kSineYZoom) = 5;
  plot.ForgetCalls();
  LivePoint(20, 3);
  EXPECT_EQ(screen.State().Pens.PenY(1), before);
  EXPECT_EQ(CountCalls("LINE", "#FF0000"), 1);
  EXPECT_EQ(history().StoredPointCount, 3);  // stored as usual
}

struct TransferCase {
  const char* name;
  int output, input;  // marked items, -1 none
  float channel1, channel2;
  float ratio;
};

class TransferRatio : public ResponsePlotTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferRatio, IsTheMarkedPairHeldWithin001And200) {
  const TransferCase c = GetParam();
  ctx.Params(56) = 1;
  if (c.output >= 0) Mark("mnuViewTransferOut", c.output);
  if (c.input >= 0) Mark("mnuViewTransferIn", c.input);
  ctx.state.run.Frequency = 10;
  SetResponses(1);
  ctx.state.servo.ChannelReadings(1).Smoothed = c.channel1;
  ctx.state.servo.ChannelReadings(2).Smoothed = c.channel2;
  screen.DrawResponsePlot();
  EXPECT_FLOAT_EQ(screen.State().TransferRatio, c.ratio);
  EXPECT_NEAR(screen.State().Pens.PenTransferY, Mapping().Y(c.ratio), 0.01);
  EXPECT_EQ(CountCalls("LINE", "#FFFFFF"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Items, TransferRatio,
    ::testing::Values(TransferCase{"ChannelOverChannel", 0, 1, 3, 1.5f, 2},
                      TransferCase{"ClampedAbove", 0, 1, 1000, 1, 200},
                      TransferCase{"ClampedBelow", 0, 1, 0.001f, 1, 0.01f},
                      TransferCase{"NoInputMarked", 0, -1, 3, 1, 1},
                      TransferCase{"DriveOverDrive", 8, 8, 1, 1, 1},
                      TransferCase{"TestOverDrive", 9, 8, 1, 1, 40}),  // 2 g over 5 x 0.01
    testing::CaseName());

TEST_F(ResponsePlotTest, DriveBelowItsFloorIsRaisedForTheTransferAndTheRecord) {
  ctx.state.servo.DriveLevel = 0;
  ctx.state.run.SweepDirection = 2;
  Mark("mnuViewTransferOut", 8);
  Mark("mnuViewTransferIn", 9);
  LivePoint(10, 1);
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0001f);
  EXPECT_FLOAT_EQ(screen.State().TransferRatio, 0.01f);  // 0.0005 / 2 held at the floor
  EXPECT_EQ(history().At(1, 10), 0.0001f);
  EXPECT_GT(screen.State().Pens.PenDriveY, 1e6);  // the drive of the call itself lies far off
}

TEST_F(ResponsePlotTest, AverageOfTheMarkedChannelsAndItsMask) {
  ctx.Params(55) = 1;
  Mark("mnuViewAveResponse", 0);
  Mark("mnuViewAveResponse", 2);
  ctx.state.run.Frequency = 10;
  ctx.state.servo.ChannelReadings(1).Smoothed = 0.1f;
  ctx.state.servo.ChannelReadings(3).Smoothed = 10;
  screen.DrawResponsePlot();
  EXPECT_EQ(ctx.Params(55), 5);
  EXPECT_NEAR(screen.State().Pens.PenAverageY, Mapping().Y(1), 0.01);  // the geometric mean
  EXPECT_EQ(CountCalls("LINE", "#00FF00"), 1);

  // The last mark gone: the mask falls to 0, no segment to the top edge, the pen holds.
  const float held = screen.State().Pens.PenAverageY;
  Mark("mnuViewAveResponse", 0, false);
  Mark("mnuViewAveResponse", 2, false);
  plot.ForgetCalls();
  LivePoint(20, 1);
  EXPECT_EQ(ctx.Params(55), 0);
  EXPECT_EQ(CountCalls("LINE", "#00FF00"), 0);
  EXPECT_EQ(screen.State().Pens.PenAverageY, held);
}

// A short record of a sweep up from 5 Hz: five points, each channel at its own level.
class RedrawTest : public ResponsePlotTest {
 protected:
  void RecordSweep(int points) {
    ctx.state.run.SweepDirection = 2;
    for (int i = 0; i <= points; ++i) {
      ctx.state.run.Frequency = 5 * std::pow(1.5f, static_cast<float>(i));
      for (int k = 1; k <= kSineChannels; ++k) {
        ctx.state.servo.ChannelReadings(k).Smoothed = 0.2f * static_cast<float>(k) + 0.1f * static_cast<float>(i);
      }
      ctx.state.servo.DriveLevel = 0.001f * static_cast<float>(i + 1);
      screen.DrawResponsePlot();
    }
  }
  void MarkAllCurves() {
    for (int i = 0; i < kSineChannels; ++i) Mark("mnuViewResponse", i);
    Mark("mnuViewAveResponse", 0);
    Mark("mnuViewAveResponse", 1);
    view.SetChecked("mnuViewDrive", true);
    Mark("mnuViewTransferOut", 0);
    Mark("mnuViewTransferIn", 8);
    ctx.Params(55) = 3;
    ctx.Params(56) = 1;
  }
};

TEST_F(RedrawTest, RefreshPlotReplaysTheRecordFromItsFirstPoint) {
  RecordSweep(5);
  ASSERT_EQ(history().StoredPointCount, 6);
  const PenPositions live = screen.State().Pens;
  MarkAllCurves();
  ctx.state.servo.DriveLevel = 0.5f;  // the present drive does not enter the redraw
  plot.ForgetCalls();
  screen.RefreshPlot();
  ExpectGoldenDrawing("refresh_with_history.txt");

  // Every pen at the last stored point; the record unchanged.
  const PenPositions& pens = screen.State().Pens;
  EXPECT_EQ(pens.PenX, live.PenX);
  for (int k = 1; k <= kSineChannels; ++k) EXPECT_EQ(pens.PenY(k), live.PenY(k)) << k;
  EXPECT_EQ(pens.PenDriveY, live.PenDriveY);
  EXPECT_EQ(history().StoredPointCount, 6);
  EXPECT_EQ(ctx.Params(55), 3);
  // Transfer: channel 1 over 5 x the stored drive of the last point.
  EXPECT_FLOAT_EQ(screen.State().TransferRatio, history().At(5, 2) / (5 * history().At(5, 10)));

  // The curves begin at the first stored point (7.5 Hz): no segment rises from the bottom
  // edge at the first profile frequency (5 Hz), which the record does not hold.
  const double x5 = Mapping().X(5);
  int fromFirst = 0;
  for (const auto& line : testing::LinesOf(plot)) {
    fromFirst += std::abs(line.x1 - x5) < 0.01 && line.y1 == kPlotH && line.color != "#FFFFFF";
  }
  EXPECT_EQ(fromFirst, 0);
}

TEST_F(RedrawTest, OneStoredPointIsOneDotAndNoneIsNoRedraw) {
  RecordSweep(1);
  ASSERT_EQ(history().StoredPointCount, 2);  // point 1 at 7.5 Hz
  Mark("mnuViewResponse", 0);
  struct Case {
    float firstBreakpoint;
    std::int16_t count;
    double startHz;  // 0: no segment
  } cases[] = {{5, 2, 7.5}, {0, 2, 7.5}, {5, 1, 0}};
  for (const Case& c : cases) {
    ctx.state.profile.BreakpointFreq(1) = c.firstBreakpoint;
    ctx.state.history.StoredPointCount = c.count;
    plot.ForgetCalls();
    screen.RefreshPlot();
    const auto lines = testing::LinesOf(plot, "#FF0000");
    ASSERT_EQ(lines.size(), c.startHz > 0 ? 1u : 0u) << c.firstBreakpoint << " " << c.count;
    if (c.startHz > 0) {
      EXPECT_NEAR(lines[0].x1, Mapping().X(c.startHz), 0.01);
      EXPECT_NEAR(lines[0].x2, Mapping().X(7.5), 0.01);
    }
  }
}

// The engine reaches the screen through its port: a demo sweep's passes draw, store and
// refresh the panel.
TEST_F(ResponsePlotTest, DemoSweepPassesDrawStoreAndShowThroughTheEnginesPort) {
  ctx.Attach(screen);
  ctx.state.run.DemoMode = 1;
  view.SetChecked(ItemName("mnuViewResponse", 0), true);
  // The loop runs from start-up; Servo On starts its readings afresh, so the plot's first
  // segments wait until the new drive's average holds them.
  for (int pass = 0; pass < kAverageSlots; ++pass) RunControlPass(ctx);
  ServoOn(ctx);
  SweepRun(ctx);
  plot.ForgetCalls();
  for (int pass = 0; pass < 600; ++pass) {
    clock.Advance(100);
    RunControlPass(ctx);
  }
  EXPECT_GT(history().StoredPointCount, 20);
  EXPECT_EQ(history().At(1, 1) > 5 * 1.01, true);
  EXPECT_EQ(CountCalls("LINE", "#FF0000"), 57);  // one segment on pass 6 of each ten, once measured
  EXPECT_EQ(view.Caption("lblFreqBottom"), " FREQ. = " + FormatNumber(ctx.state.run.Frequency, "####.0") + " HZ.");
  EXPECT_EQ(view.Caption("lblElapsedTime"), " E.T. = 00:01:00");
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace qor8
