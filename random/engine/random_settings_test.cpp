/*
 * Checks what the start-up defaults leave in the settings array and the engine state, and that the
 * settings table agrees with the per-channel index functions. The fixture runs
 * `SetDefaultParameters` before each test with a fixed clock and a recording port, so the time,
 * the printer orientation and the port calls are known in advance. The tests then only read the
 * results, and float values are compared exactly.
 */
#include "random/engine/random_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace qor8 {
namespace {

class FixedClock : public Clock {
 public:
  // 12:34:56.5, as 12 x 3600 + 34 x 60 + 56.5; the half second is exact in single precision, so
  // the start time can be compared for equality.
  double SecondsSinceMidnight() const override { return 45296.5; }
  std::int32_t Today() const override { return 45000; }
  std::uint32_t Milliseconds() const override { return 0; }
};

// Keeps the values handed over and the order of the calls. The -1 start values differ from the
// expected 5, 0 and 9, so a call that was never made shows up as a failure.
class RecordingPort : public DefaultsPort {
 public:
  void SetBoardStartValues(const BoardStartValues& v) override {
    board = v;
    calls.push_back("board");
  }
  std::int16_t PrinterOrientation() override {
    calls.push_back("printer");
    return 2;
  }
  void SetEditionCaption(std::int16_t code) override {
    caption = code;
    calls.push_back("caption");
  }
  BoardStartValues board{-1, -1};
  std::int16_t caption = -1;
  std::vector<std::string> calls;
};

struct Defaults : ::testing::Test {
  void SetUp() override {
    params.Fill(-7.0f);  // shows which indexes the defaults leave alone
    SetDefaultParameters(*state, params, clock, port);
  }
  std::unique_ptr<RandomEngineState> state = std::make_unique<RandomEngineState>();
  ParamsArray params;
  FixedClock clock;
  RecordingPort port;
};

// The value is a float so that 0.1 is rounded as in `Params`; against a double 0.1 the exact
// comparison would fail.
struct ParamCase {
  int index;
  float value;
};

// Representative indexes: the test a fresh start runs and the odd codings.
TEST_F(Defaults, ParamsHoldTheStartUpValues) {
  const ParamCase cases[] = {
      {0, 2},    {1, 600},  {2, 6},     {3, 3},     {4, 3},   {5, 6},    {6, 3},
      {9, 10},   {108, 10}, {11, 1},    {78, 1},    {16, 10}, {20, 1},   {28, 9},
      {29, 0.1f}, {31, 5},  {38, 0.5f}, {43, 2},    {44, 1},  {47, 2},   {83, 1},
      {57, 9},   {61, 2000}, {65, 1},   {66, 10},   {67, 1},  {68, 1},   {99, 1},
      {100, 0},  {120, 1},
  };
  for (const ParamCase& c : cases) EXPECT_EQ(params(c.index), c.value) << "P(" << c.index << ")";
}

// An index still holding the fill value -7 was not written by the defaults; a written 0 would fail
// here.
TEST_F(Defaults, UnitsChannelGroupAndUpperCurrentSourcesAreLeftAlone) {
  for (int index : {22, 109, 111, 118, 25, 200}) {
    EXPECT_EQ(params(index), -7.0f) << "P(" << index << ")";
  }
}

TEST_F(Defaults, TableAgreesWithTheChannelIndexes) {
  std::set<int> seen;
  for (const SettingDescriptor& d : RandomSettings()) {
    EXPECT_TRUE(seen.insert(d.index).second) << "duplicate " << d.index;
    // Plain values and stored entries are not held to low and high here, nor are entries whose
    // default is not applied.
    if (d.kind != SettingKind::kValue && d.kind != SettingKind::kStored && d.setByDefaults) {
      EXPECT_GE(d.defaultValue, d.low) << d.index;
      EXPECT_LE(d.defaultValue, d.high) << d.index;
    }
  }
  EXPECT_EQ(SensitivityParam(5), 71);
  // Channels 5 and 16 lie 11 apart but their indexes 37 apart (71 and 108), so no single offset
  // serves all channels.
  EXPECT_EQ(SensitivityParam(16), 108);
  EXPECT_EQ(CurrentSourceParam(3), 41);
  EXPECT_EQ(ResponseShownParam(5), 80);
  EXPECT_NE(FindRandomSetting(120), nullptr);
  // Index 22 has a descriptor although the defaults leave its value alone.
  EXPECT_TRUE(FindRandomSetting(22)->common);
  EXPECT_EQ(FindRandomSetting(25), nullptr);
  EXPECT_THROW(ControlChannelParam(5), RunTimeError);
}

TEST_F(Defaults, ModuleValuesAndPorts) {
  EXPECT_EQ(state->display.EditionCode, 9);
  EXPECT_EQ(state->levels.MeasuredGrms, 0.1f);
  EXPECT_EQ(state->levels.GaugeDb, 70);
  EXPECT_EQ(state->levels.CorrectionGain, 0.5f);
  EXPECT_EQ(state->display.WaveScale, 0.0625f);
  EXPECT_EQ(state->tones.RorDof, 16);
  EXPECT_EQ(state->testClock.StartTimer, 45296.5f);
  EXPECT_EQ(state->testClock.StartDate, 45000.0);
  // The 2 comes from the port's `PrinterOrientation`.
  EXPECT_EQ(state->display.SavedPrinterOrientation, 2);
  EXPECT_EQ(port.board.PortBValue, 5);
  EXPECT_EQ(port.board.SlaveBoardFlag, 0);
  EXPECT_EQ(port.caption, 9);
  EXPECT_EQ(port.calls.back(), "caption");
  EXPECT_EQ(state->profile.DecimalSeparator, ".");
}

TEST_F(Defaults, ProfileCalibrationAndTexts) {
  const auto& p = state->profile;
  EXPECT_EQ(p.BreakpointFreq(1), 10);
  EXPECT_EQ(p.BreakpointFreq(4), 2000);
  EXPECT_EQ(p.BreakpointLevel(1), 0.001f);
  EXPECT_EQ(p.BreakpointLevel(3), 0.1f);
  EXPECT_EQ(p.BreakpointKind(1), 3);
  EXPECT_EQ(p.BreakpointFreq(5), 0);
  EXPECT_EQ(p.BreakpointAbortDb(0), 6);
  // Rows 0 and 200 are the two ends of the column.
  EXPECT_EQ(p.BreakpointAbortDb(200), 6);
  // 16 and 33 lie just outside this program's block of 17 to 32 and must stay 0.
  EXPECT_EQ(p.CalibrationFactors(16), 0);
  EXPECT_EQ(p.CalibrationFactors(17), 1);
  EXPECT_EQ(p.CalibrationFactors(32), 1);
  EXPECT_EQ(p.CalibrationFactors(33), 0);
  EXPECT_EQ(p.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(p.TestTitle.size(), 64u);
  EXPECT_EQ(p.TestTitle.substr(0, 15), "          RESPO");
  EXPECT_EQ(state->display.AxisLabelTable(1), "10-6");
  EXPECT_EQ(state->display.AxisLabelTable(17), "G^2/Hz.");
  EXPECT_EQ(state->display.AxisLabelTable(0), "");
}

TEST_F(Defaults, FirstThreeTonesOfBothTables) {
  const ToneTable& ror = state->tones.RorTable;
  const ToneTable& sor = state->tones.SorTable;
  EXPECT_EQ(ror(kToneLowFrequency, 2), 200);
  EXPECT_EQ(ror(kTonePresentFrequency, 3), 300);
  EXPECT_EQ(ror(kToneLevel, 3), 1);
  EXPECT_EQ(sor(kToneLevel, 2), 1.5f);
  EXPECT_EQ(ror(kToneWidth, 1), 10);
  EXPECT_EQ(sor(kToneWidth, 1), 1);
  EXPECT_EQ(sor(kToneSweepRate, 3), 0.5f);
  EXPECT_EQ(sor(kTonePresentDirection, 1), 1);
  EXPECT_EQ(ror(kToneLowFrequency, 4), 0);  // the active list ends at tone 4
  EXPECT_EQ(ror(kToneDrive, 1), 0);
  // Storage order: field f of tone k at f x 11 + k.
  EXPECT_EQ(ror.cells()(1 * 11 + 2), 200);
  // Fields run from 0 to 16, so 17 is the first one refused.
  EXPECT_THROW(ror(17, 1), RunTimeError);
}

}  // namespace
}  // namespace qor8
