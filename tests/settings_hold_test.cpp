// The range hold that every profile load applies, over the settings tables of the programs:
// each value a file may hold against what the setting's menu or prompt accepts, and the values
// a program gives a meaning of its own (a 0 it takes as its default stays that default); a row
// that holds no number, and a listed code the program cannot run, as the profile reader takes
// them.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <limits>
#include <span>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/number_format.h"
#include "common/profile_load.h"
#include "common/profile_record.h"
#include "common/settings.h"
#include "common/step_runner.h"
#include "common/testing/case_names.h"
#include "common/testing/scratch_path.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {

// The programs' tables. Their headers cannot meet in one file (each names its own indexes),
// so the accessors are declared here.
std::span<const SettingDescriptor> RandomSettings();
std::span<const SettingDescriptor> ShockSettings();
std::span<const SettingDescriptor> SineSettings();

namespace {

using Table = std::span<const SettingDescriptor> (*)();

struct Program {
  const char* name;
  Table table;
};
constexpr Program kRandom{"random", RandomSettings};
constexpr Program kShock{"shock", ShockSettings};
constexpr Program kSine{"sine", SineSettings};

struct HoldCase {
  const Program* program;
  int index;
  float in;
  float out;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// clang-format off
const HoldCase kCases[] = {
    // Update divisor: 0 is the tick's "take 10"; so is anything the menu refuses below 0.1.
    {&kRandom, 66, 0, 10}, {&kRandom, 66, -1, 10}, {&kRandom, 66, 0.05f, 10}, {&kRandom, 66, 0.2f, 0.2f},
    {&kRandom, 66, 1e30f, 1e30f}, {&kRandom, 66, -kInf, 10},
    // Drive limit: 0 means 5; the prompt's range otherwise.
    {&kRandom, 31, 0, 5}, {&kRandom, 31, -2, 5}, {&kRandom, 31, 100, 30},
    // Delays below 5 s are taken as 60 s by the supervision and the spectral check.
    {&kRandom, 24, 0, 60}, {&kRandom, 24, 4.9f, 60}, {&kRandom, 24, 5, 5}, {&kRandom, 36, 0, 60},
    // Trip points: the supervision's and the prompts' own repairs.
    {&kRandom, 37, 0, 20}, {&kRandom, 37, 1, 1}, {&kRandom, 38, 0, 0.5f}, {&kRandom, 38, 1e30f, 53.99f}, {&kRandom, 38, 60, 53.99f},
    // X-axis range 0 is drawn as 3; the manual step 0 is taken as 0.1 where it is used.
    {&kRandom, 51, 0, 3}, {&kRandom, 51, 9, 3}, {&kRandom, 29, 0, 0}, {&kRandom, 29, -1, 0.1f},
    // Zeros that are codes in range stay.
    {&kRandom, 14, 0, 0}, {&kRandom, 20, 0, 0}, {&kRandom, 22, 0, 0},
    // Choice and switch codes beyond their range, between codes or NaN: the default (the
    // nearest end is another choice: remote inputs of -1 are not "on").
    {&kRandom, 6, 1e6f, 3}, {&kRandom, 6, -1, 3}, {&kRandom, 22, 1.5f, 0}, {&kRandom, 22, 1e30f, 0},
    {&kRandom, 13, kNaN, 2}, {&kRandom, 20, -1, 1}, {&kRandom, 68, 4, 1}, {&kRandom, 30, 1e30f, 0},
    {&kRandom, 60, 2, 0},
    // Masks and selections beyond their range: the default too, never the end that switches
    // every abort check off or joins a channel to the control average.
    {&kRandom, 23, -1e30f, 1}, {&kRandom, 23, 16, 1}, {&kRandom, 23, kNaN, 1}, {&kRandom, 20, kNaN, 1}, {&kRandom, 35, -1, 0}, {&kRandom, 55, 1e30f, 0},
    {&kRandom, 44, 1e30f, 1}, {&kRandom, 43, -kInf, 2}, {&kRandom, 23, 15, 15}, {&kRandom, 45, 2, 2},
    // System limits: any positive value, as a change of units leaves them; 0 and below held at 1.
    {&kRandom, 17, 0.102f, 0.102f}, {&kRandom, 18, 1e-30f, 1e-30f}, {&kRandom, 19, 0, 1}, {&kRandom, 17, -1e30f, 1},
    {&kShock, 20, 0.3937f, 0.3937f}, {&kSine, 21, 0.102f, 0.102f}, {&kSine, 19, -1, 1}, {&kSine, 18, 1e-40f, 1},
    // Sensitivities: 5 to 100,000 mV/g, as the prompt stores them in every program.
    {&kRandom, 9, 0, 5}, {&kRandom, 108, 2000, 2000}, {&kRandom, 10, 1e30f, 100000},
    {&kRandom, 74, kInf, 100000}, {&kRandom, 101, 100000, 100000}, {&kRandom, 9, kNaN, 10},

    // Shock: the equalization level and the compensation levels of their prompts; a
    // compensation level below 1 is what Manual Compensation makes 13.
    {&kShock, 17, 1e30f, 10}, {&kShock, 17, 0, 0.5f}, {&kShock, 35, 1e30f, 25}, {&kShock, 35, 0, 13},
    {&kShock, 36, -5, 13},
    // Abort limits above 20 (only a file can hold them) switch the checks off: kept; the
    // menu's 1 below.
    {&kShock, 8, 99, 99}, {&kShock, 8, kInf, 20}, {&kShock, 8, 0, 1},
    // The amplitude prompt has no upper bound (Metric amplitudes are in m/s^2); its least, 0.5
    // m/s^2, is 0.051 g after a change from Metric.
    {&kShock, 2, 300, 300}, {&kShock, 2, 0.1f, 0.1f}, {&kShock, 2, 0.05f, 0.5f * 0.102f}, {&kShock, 2, -1, 0.5f * 0.102f},
    // A trigger level of 0 is 1; trip points and the manual step as in the other programs.
    {&kShock, 59, 0, 1}, {&kShock, 37, 0, 20}, {&kShock, 38, 0, 0.5f}, {&kShock, 38, 1e30f, 70}, {&kShock, 38, 99, 70},
    {&kShock, 29, -1, 0.1f}, {&kShock, 21, 0, 1},
    {&kShock, 9, 1, 5}, {&kShock, 9, 2000, 2000}, {&kShock, 39, 1e30f, 100000}, {&kShock, 107, 100001, 100000},
    // Codes, those the defaults leave alone included: beyond its range a code gets its
    // default, or the lowest code where the default is none (an index the defaults leave).
    {&kShock, 22, 1e30f, 0}, {&kShock, 1, 9, 9}, {&kShock, 1, 1e30f, 1}, {&kShock, 1, 1.5f, 1},
    {&kShock, 13, 0, 3}, {&kShock, 14, 2, 2}, {&kShock, 109, 7, 0}, {&kShock, 111, 0, 1},
    {&kShock, 111, 1e30f, 1}, {&kShock, 24, 0, 2},
    {&kShock, 23, 0, 0}, {&kShock, 23, 1e30f, 0}, {&kShock, 54, 0, 0}, {&kShock, 54, -1, 2},

    // Sine: units beyond or between the codes; the loop's pace, whose 0 or less is 10.
    {&kSine, 22, 1e30f, 0}, {&kSine, 22, -1, 0}, {&kSine, 22, 1.5f, 0}, {&kSine, 66, 1e-30f, 10}, {&kSine, 66, 0, 10},
    {&kSine, 66, -1, 10}, {&kSine, 66, 1e30f, 100}, {&kSine, 66, 4, 4},
    // Sweep rate and MIL-167 period: 0.01 or more, as their prompts take them.
    {&kSine, 4, 1e-30f, 0.01f}, {&kSine, 4, 1e30f, 1e30f}, {&kSine, 7, 1e-30f, 0.01f},
    {&kSine, 1, 0.5f, 1}, {&kSine, 2, 20000, 10000}, {&kSine, 110, 11, 10},
    // Sweep limits: 1 to 10,000 Hz each, as both prompts take them.
    {&kSine, 1, 1e30f, 10000}, {&kSine, 2, -1e30f, 1}, {&kSine, 2, 0, 1}, {&kSine, 2, -1, 1},
    // Detector, X zoom 0 drawn as 3, trip points, update rate, limits, sensitivity.
    {&kSine, 68, 99, 0}, {&kSine, 51, 0, 3}, {&kSine, 52, 0, 0}, {&kSine, 37, 0, 20}, {&kSine, 38, 0, 0.5f},
    {&kSine, 38, 1e30f, 57.56f}, {&kSine, 38, 70, 57.56f}, {&kSine, 37, 66.03f, 57.56f}, {&kSine, 37, 57.56f, 57.56f},
    {&kSine, 16, 0, 1}, {&kSine, 18, 0, 1}, {&kSine, 9, 0, 5}, {&kSine, 40, 1e30f, 100000},
    {&kSine, 104, 5e5f, 100000}, {&kSine, 3, 1e30f, 1}, {&kSine, 30, 1e30f, 0}, {&kSine, 90, 3, 0},
    // Remote inputs and control channels beyond their selections: off, not control.
    {&kSine, 20, 1e30f, 1}, {&kSine, 44, 1e30f, 1}, {&kSine, 46, -1, 1}, {&kSine, 11, 3, 1}, {&kSine, 55, -1, 0},
    // Current sources below 1 are off (1) in every program, fractions below it too.
    {&kSine, 11, -1, 1}, {&kSine, 111, 0, 1}, {&kSine, 41, 0.5f, 1}, {&kRandom, 75, 0.5f, 1}, {&kShock, 118, -7, 1},
    // Values the program reads as they are: any abort limit; Auto Print on only at 1.
    {&kSine, 8, -3, -3}, {&kSine, 33, 200, 200}, {&kSine, 55, 0, 0}, {&kSine, 56, 0, 0},
};
// clang-format on

const SettingDescriptor* Find(const Program& program, int index) {
  for (const SettingDescriptor& d : program.table()) {
    if (d.index == index) return &d;
  }
  return nullptr;
}

TEST(SettingsHoldTest, EveryProgramsTableHoldsFileValuesAndKeepsItsOwnCorrections) {
  for (const Program* program : {&kRandom, &kShock, &kSine}) {
    ParamsArray defaults{};
    for (const SettingDescriptor& d : program->table()) defaults(d.index) = d.defaultValue;
    ParamsArray held = defaults;
    HoldSettingsInRange(program->table(), held);
    for (const SettingDescriptor& d : program->table()) {
      if (!d.setByDefaults) continue;
      EXPECT_EQ(held(d.index), d.defaultValue) << program->name << " default of " << d.index;
    }
  }
  for (const HoldCase& c : kCases) {
    ASSERT_NE(Find(*c.program, c.index), nullptr) << c.program->name << " " << c.index;
    ParamsArray params{};
    params(c.index) = c.in;
    HoldSettingsInRange(c.program->table(), params);
    EXPECT_EQ(params(c.index), c.out) << c.program->name << " P(" << c.index << ") = " << c.in;
  }
}

// A profile's items for one program's table: rows 1 to 200 as the file gives them.
struct ProfileItems {
  ParamsArray Params{};
  std::array<ProfileValues, 5> columns{};
  ProfileTexts comments{};
  std::string title, model, serial, sub1, sub2;

  ProfileRecordView View(std::span<const SettingDescriptor> table) {
    return ProfileRecordView{Params, table, {&columns[0], &columns[1], &columns[2], &columns[3], &columns[4]},
                             comments, title, model, serial, sub1, sub2};
  }

  // Reads `text` in the 200-row layout or the older 64-row one, held by `table`.
  void Read(std::span<const SettingDescriptor> table, const std::string& text, bool legacy) {
    const ProfileRecordView view = View(table);
    SeqReader in = SeqReader::FromText(text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
      if (legacy) {
        ReadLegacyProfileRecord(in, view, step);
      } else {
        ReadProfileRecord(in, view, step);
      }
    }));
  }
};

// A profile whose rows 1 to `rows` each hold `setting` as their setting.
std::string ProfileText(const std::string& setting, int rows) {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += setting + ",1,2,3,4,5,\"c\"\r\n";
  return text + "\"TITLE\"\r\n\"MODEL\"\r\n\"SERIAL\"\r\n";
}

// A row that holds no number is no 0 (a live code: every abort check off, the remote inputs
// on, the lightest load compensation, the DIO-24 interface, the least sensitivity): every
// setting the table describes takes its default, every other row 0, in both layouts.
TEST(ProfileSettingsTest, ARowThatHoldsNoNumberGivesEverySettingItsDefault) {
  for (const Program* program : {&kRandom, &kShock, &kSine}) {
    for (const char* damage : {"abc", "", "-", "nan", "inf", "\"\"", "  \t"}) {
      for (const bool legacy : {false, true}) {
        // A Qor-4 profile is read item by item: a quoted text where a setting is due is a comment
        // one place on, and refuses the file.
        if (legacy && damage[0] == '"') continue;
        const int rows = legacy ? kLegacyProfileRows : kProfileRows;
        ProfileItems items;
        items.Read(program->table(), ProfileText(damage, rows), legacy);
        const std::string what = std::string(program->name) + " \"" + damage + "\"" + (legacy ? " (64 rows)" : "");
        for (int row = 1; row <= rows; ++row) {
          const SettingDescriptor* d = Find(*program, row);
          // The default, as a load holds one the defaults do not set (a selection's 0 is 1).
          const float expected = d == nullptr ? 0.0f : SettingHeldInRange(*d, d->defaultValue);
          EXPECT_EQ(items.Params(row), expected) << what << ", row " << row;
          if (d != nullptr && d->setByDefaults) {
            EXPECT_EQ(items.Params(row), d->defaultValue) << what << ", row " << row;
          }
        }
        EXPECT_EQ(items.columns[0](rows), 1.0f) << what;
        EXPECT_EQ(items.title, "TITLE") << what;
      }
    }
  }
}

// Codes a table lists are never damage: those the program runs load as they are; one it cannot
// run loads as the nearest code that can (the random controller's 0.5-250 Hz range, whose
// spectra are never read, as 1-500 Hz), never as the default; a value past every listed code is
// damage and gets the default.
TEST(ProfileSettingsTest, AListedCodeLoadsAsItselfOrTheNearestCodeThatRuns) {
  const HoldCase listed[] = {
      {&kRandom, 6, 0, 1}, {&kRandom, 6, 1, 1}, {&kRandom, 6, 4, 4}, {&kRandom, 6, -1, 3}, {&kRandom, 6, 5, 3},
      {&kRandom, 65, 0, 0}, {&kRandom, 65, 2, 2}, {&kRandom, 20, 0, 0}, {&kRandom, 23, 0, 0}, {&kRandom, 120, 2, 2},
      {&kRandom, 68, 3, 3}, {&kRandom, 57, 10, 10}, {&kRandom, 52, 4, 4}, {&kRandom, 54, 0, 0},
      {&kShock, 54, 0, 0}, {&kShock, 54, 4, 4}, {&kShock, 65, 0, 0}, {&kShock, 65, 2, 2}, {&kShock, 13, 1, 1},
      {&kShock, 1, 9, 9}, {&kShock, 0, 2, 2}, {&kShock, 23, 1, 1},
      {&kSine, 65, 0, 0}, {&kSine, 65, 2, 2}, {&kSine, 11, 0, 1}, {&kSine, 3, 3, 3}, {&kSine, 17, 2, 2},
      {&kSine, 52, 0, 0}, {&kSine, 57, 0, 0}, {&kSine, 121, 2, 2},
  };
  for (const HoldCase& c : listed) {
    ParamsArray held{};
    held(c.index) = c.in;
    HoldSettingsInRange(c.program->table(), held);
    EXPECT_EQ(held(c.index), c.out) << c.program->name << " P(" << c.index << ") = " << c.in;
    if (c.index == 0) continue;  // never in a profile
    ProfileItems items;
    items.Read(c.program->table(), ProfileText(GeneralText(c.in), kProfileRows), false);
    EXPECT_EQ(items.Params(c.index), c.out) << c.program->name << " row " << c.index << " = " << c.in;
  }
}

// ---- what a load says of the rows it took otherwise than written ---------------------------------

// A profile of the program's own values (what its defaults leave in each row) with the rows of
// `rows` as the file holds them, and `rest` after row 200.
std::string ProfileWith(const Program& program, const std::map<int, std::string>& rows, const std::string& rest = {}) {
  std::string text;
  for (int row = 1; row <= kProfileRows; ++row) {
    const SettingDescriptor* d = Find(program, row);
    const auto damaged = rows.find(row);
    text += damaged != rows.end() ? damaged->second : GeneralText(d && d->setByDefaults ? d->defaultValue : 0.0f);
    text += ",1,2,3,4,5,\"c\"\r\n";
  }
  return text + rest;
}

struct ListCase {
  const char* name;
  const Program* program;
  int row;
  const char* written;
  const char* line;  // the box's line for the row; null: the row is as written, no box
};

using testing::PrintTo;  // cases print as their names

class SettingsListTest : public ::testing::TestWithParam<ListCase> {
 protected:
  // Loads `text` through the one load every open goes through, into `items`.
  bool Load(const std::string& text, ProfileItems& items, const Program& program) {
    std::ofstream(path, std::ios::binary) << text;
    return LoadProfileFile(dialogs, path, items.View(program.table()), ProfileLoadSetup{});
  }
  ~SettingsListTest() override { std::filesystem::remove(path); }

  const std::string path = ScratchPath("qor8_", ".prf");
  ScriptedDialogs dialogs;
};

// A row that held no number, a value beyond the row's range and a listed code the program
// cannot run are loaded by the rules above and listed, with what the file held and what was
// taken; a correction the program prescribes for a stored value and a value it keeps are not.
TEST_P(SettingsListTest, ARowTakenOtherwiseThanWrittenIsListed) {
  const ListCase& c = GetParam();
  ProfileItems items;
  ASSERT_TRUE(Load(ProfileWith(*c.program, {{c.row, c.written}}), items, *c.program));
  if (c.line == nullptr) {
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
    return;
  }
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(dialogs.messages[0].text, path + " was loaded, but these settings were not taken as written:\r\n" + c.line);
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, SettingsListTest,
    ::testing::Values(
        ListCase{"RandomSensitivityBeyondItsRange", &kRandom, 9, "99999999999999999999999",
                 "Row 9 (sensitivity of input channel 1, mV/g): the file holds \"99999999999999999999999\"; 100000 was "
                 "taken."},
        ListCase{"ShockDurationWithNoNumber", &kShock, 3, "x",
                 "Row 3 (pulse duration, ms): the file holds \"x\"; 10 was taken."},
        ListCase{"SineUnitsEmpty", &kSine, 22, "",
                 "Row 22 (units: 0 English, 1 Metric, 2 Hybrid): the file holds \"\"; 0 was taken."},
        ListCase{"RandomListedCodeItCannotRun", &kRandom, 6, "0",
                 "Row 6 (frequency range: 1 1-500, 2 2-1000, 3 5-2000, 4 10-4000 Hz (0 0.5-250 Hz: its menu item is "
                 "disabled and it cannot run here: it loads as 1)): the file holds \"0\"; 1 was taken."},
        ListCase{"SineSweepTypeBetweenCodes", &kSine, 3, "1.5",
                 "Row 3 (sweep type: 1 Logarithmic, 2 Linear, 3 MIL-167): the file holds \"1.5\"; 1 was taken."},
        ListCase{"ShockAmplitudeBelowItsRange", &kShock, 2, "0",
                 "Row 2 (pulse amplitude, g peak (Metric m/s^2); from 0.5 m/s^2 in g): the file holds \"0\"; 0.051 was taken."},
        ListCase{"RandomRowOfNoSetting", &kRandom, 150, "abc",
                 "Row 150 (no setting of this program): the file holds \"abc\"; 0 was taken."},
        ListCase{"RandomDriveLimitZeroBecomesFive", &kRandom, 31, "0", nullptr},
        ListCase{"ShockTriggerLevelZeroBecomesOne", &kShock, 59, "0", nullptr},
        ListCase{"ShockAbortLimitsAboveTwentyAreKept", &kShock, 8, "99", nullptr},
        ListCase{"SineXZoomZeroBecomesThree", &kSine, 51, "0", nullptr},
        ListCase{"RandomCurrentSourceNotSetIsOff", &kRandom, 111, "0", nullptr},
        ListCase{"SineCurrentSourceBelowOneIsOff", &kSine, 11, "-1", nullptr},
        ListCase{"SineCurrentSourceFractionBelowOneIsOff", &kSine, 76, "0.5", nullptr}),
    testing::CaseName());

// Several rows make one box, in row order; a load that is not committed (a number the profile
// is drawn from holds none) lists nothing: the file is not in force.
TEST_F(SettingsListTest, OneBoxForTheRowsAndNoneForALoadNotCommitted) {
  ProfileItems items;
  ASSERT_TRUE(Load(ProfileWith(kShock, {{22, "7"}, {9, "1"}}), items, kShock));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, path + " was loaded, but these settings were not taken as written:\r\n"
                                             "Row 9 (sensitivity of input channel 1, mV/g): the file holds \"1\"; 5 was taken.\r\n"
                                             "Row 22 (units: 0 English, 1 Metric, 2 Hybrid): the file holds \"7\"; 0 was taken.");

  dialogs.messages.clear();
  ProfileItems untouched;
  std::string text = ProfileWith(kShock, {{22, "7"}});
  text.replace(text.find(",1,2,3,4,5,"), 3, ",x,");  // row 1's first column
  EXPECT_FALSE(Load(text, untouched, kShock));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, path + " was not loaded: row 1, item 2 holds no number where a number is "
                                             "needed (\"x\"). The profile in force stays as it was.");
  EXPECT_EQ(untouched.Params(22), 0.0f);
  EXPECT_EQ(untouched.columns[0](2), 0.0f);
}

}  // namespace
}  // namespace qor8
