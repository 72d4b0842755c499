#include "sine/engine/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "common/profile_load.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using Lines = std::vector<std::string>;

class StartupTest : public testing::SineEngineTest {};

// A default profile: the given first rows of (setting, freq, kind, level, abort, extra,
// comment), the program's default settings in the rows after them, then the title.
std::string Profile(const std::vector<std::string>& rows, const std::string& title) {
  std::string text;
  for (const std::string& row : rows) text += row + "\r\n";
  for (int i = static_cast<int>(rows.size()) + 1; i <= 200; ++i) {
    const SettingDescriptor* d = FindSineSetting(i);
    text += std::to_string(d ? d->defaultValue : 0.0f) + ",0,0,0,0,0,\"\"\r\n";
  }
  return text + "\"" + title + "\"\r\n";
}

TEST_F(StartupTest, WithoutCardOrFilesTheProgramComesUpOnItsDefaultsInDemoMode) {
  StartProgram(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 1.0f);
  // The settings' channel count, then the eight channels of the no-hardware path.
  EXPECT_EQ(view.calls, (Lines{"ShowActiveChannelMenus", "ShowActiveChannelMenus", "SyncDemoMenu", "MovePensToFrequency", "ShowSettingsInMenus",
                               "ShowMainWindow", "DrawPlotGrid", "DrawReferenceLines"}));
  Lines titles;
  for (const ShownMessageBox& m : dialogs.messages) titles.push_back(m.title.substr(0, m.title.find('\r')));
  EXPECT_EQ(titles, (Lines{"Error Loading Default Profile (QorFileS.000)", "Install Error",
                           "Error Loading Calibration Factors File (Qor8Cal.Dat)"}));
  // The text names the file as well: a title bar may be cut.
  EXPECT_EQ(dialogs.messages.front().text,
            "File not found: QorFileS.000\r\nCancel: QorFileS.000 is not loaded. The built-in profile stays in force.");
  EXPECT_EQ(dialogs.messages.back().text,
            "File not found: Qor8Cal.Dat\r\nCancel: Qor8Cal.Dat is not loaded. The calibration factors in force stay as "
            "they were.");
  EXPECT_EQ(ctx.state.run.Frequency, 5.0f);
  EXPECT_EQ(ctx.state.profile.ProfileEndFrequency, 5000.0f);
  EXPECT_EQ(ctx.Params(kSineUpdateRate), 10.0f);  // the default
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_FALSE(view.TimerEnabled("tmrUpdate"));
  EXPECT_FALSE(ctx.state.loop.Held());
}

TEST_F(StartupTest, DefaultProfileMovesTheStartAndShowsTheTitle) {
  WriteFile("QorFileS.000", Profile({R"(5,10,1,500,6,0,"")", R"(5000,20,3,10,6,0,"")", R"(1,5000,3,10,6,0,"")"},
                                    "Shaker qualification"));
  UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
  StartProgram(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 0.0f);
  EXPECT_EQ(ctx.state.profile.TestTitle, "Shaker qualification");
  EXPECT_EQ(view.Caption("lblTestTitle"), "Shaker qualification");
  EXPECT_EQ(ctx.state.profile.ProfileFileName, (std::filesystem::current_path() / "QorFileS.000").string());
  // The profile starts at 10 Hz: the lower limit and the start frequency follow it.
  EXPECT_EQ(ctx.Params(kSineLowerLimit), 10.0f);
  EXPECT_EQ(ctx.state.run.Frequency, 10.0f);
  EXPECT_EQ(ctx.Params(kSineUpperLimit), 5000.0f);
  Lines portB;
  for (const std::string& line : SimLog()) {
    const auto f = testing::Fields(line);
    if (f[0] == "daqIOWrite" && f[3] == "1") portB.push_back(f.back());
  }
  EXPECT_EQ(portB, (Lines{"171", "3"}));
  EXPECT_EQ(ctx.board.PortBValue, 3);
}

// Rows 1 to 66 of a default profile: the program's defaults but for units of 1E30, a sweep rate
// of 1E-30 and a pass pace of 1E-30.
std::vector<std::string> RowsBeyondTheirMenus() {
  std::vector<std::string> rows;
  for (int i = 1; i <= 66; ++i) {
    const SettingDescriptor* d = FindSineSetting(i);
    const std::string value = i == kSineUnits ? "1E30" : i == kSinePassRate || i == 4 ? "1E-30"
                                                        : std::to_string(d ? d->defaultValue : 0.0f);
    rows.push_back(value + R"(,0,0,0,0,0,"")");
  }
  return rows;
}

// Settings a default profile gives beyond what their menus accept are held: units of 1E30 are
// the default English units, not Hybrid (a mils row read as mm); a sweep rate of 1E-30 is the
// menu's least. Both are listed in one box; a pass pace below 1 is the program's own 10 and is
// not.
TEST_F(StartupTest, DefaultProfileSettingsAreHeldAndListed) {
  WriteFile("QorFileS.000", Profile(RowsBeyondTheirMenus(), "read"));
  StartProgram(ctx);
  ASSERT_FALSE(dialogs.messages.empty());
  const ShownMessageBox& box = dialogs.messages.front();
  EXPECT_EQ(box.title, kSettingsNotAsWrittenTitle);
  EXPECT_EQ(box.text,
            "QorFileS.000 was loaded, but these settings were not taken as written:\r\n"
            "Row 4 (sweep rate: octaves/min, Hz/s or step Hz by the type): the file holds \"1E-30\"; 0.01 was taken.\r\n"
            "Row 22 (units: 0 English, 1 Metric, 2 Hybrid): the file holds \"1E30\"; 0 was taken.");
  EXPECT_EQ(ctx.Params(kSineUnits), 0.0f);
  EXPECT_EQ(ctx.Params(kSinePassRate), 10.0f);
  EXPECT_EQ(ctx.Params(4), 0.01f);
  EXPECT_EQ(ctx.state.profile.ProfileFileName, (std::filesystem::current_path() / "QorFileS.000").string());
}

// A profile's sweep rate is in force as the file holds it, whether or not the passes at its own
// pace follow it (0.05 octave a pass; for a linear sweep, at its lower limit, 5 Hz here): the
// sweep's step is held as it runs, and no box lists the rate as not taken.
struct ProfileRateCase {
  const char* name;
  const char* type;  // row 3: 1 logarithmic, 2 linear, 3 staircase
  const char* rate;  // row 4 as the file holds it
  const char* pace;  // row 66, passes a second
  float inForce;
};

void PrintTo(const ProfileRateCase& c, std::ostream* out) { *out << c.name; }

class ProfileSweepRateTest : public StartupTest, public ::testing::WithParamInterface<ProfileRateCase> {};

TEST_P(ProfileSweepRateTest, TheRateInForceIsTheFilesAndNoBoxSaysOtherwise) {
  const ProfileRateCase& c = GetParam();
  std::vector<std::string> rows;
  for (int i = 1; i <= 66; ++i) {
    const SettingDescriptor* d = FindSineSetting(i);
    const std::string value = i == 3 ? c.type : i == 4 ? c.rate : i == kSinePassRate ? c.pace
                                                                 : std::to_string(d ? d->defaultValue : 0.0f);
    rows.push_back(value + R"(,0,0,0,0,0,"")");
  }
  WriteFile("QorFileS.000", Profile(rows, "fast"));
  StartProgram(ctx);
  EXPECT_EQ(ctx.Params(4), c.inForce);
  for (const ShownMessageBox& box : dialogs.messages) EXPECT_NE(box.title, kSettingsNotAsWrittenTitle) << box.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ProfileSweepRateTest,
    ::testing::Values(ProfileRateCase{"Log1000AtTen", "1", "1000", "10", 1000},
                      ProfileRateCase{"Log31AtTen", "1", "31", "10", 31},
                      ProfileRateCase{"Log1000AtOne", "1", "1000", "1", 1000},
                      ProfileRateCase{"Linear1000", "2", "1000", "10", 1000},
                      ProfileRateCase{"Linear20", "2", "20", "10", 20},
                      ProfileRateCase{"Mil1000", "3", "1000", "10", 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// A number out of range refuses the file: nothing of it is in force, the box has said so,
// naming the row, and no list of settings follows.
TEST_F(StartupTest, ADefaultProfileWithANumberOutOfRangeTakesNothing) {
  std::vector<std::string> rows = RowsBeyondTheirMenus();
  rows.push_back(R"(1E39,0,0,0,0,0,"")");  // beyond a single: the load stops here
  WriteFile("QorFileS.000", Profile(rows, "never read"));
  StartProgram(ctx);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.front().title.rfind("Error Loading Default Profile (QorFileS.000)", 0), 0u);
  EXPECT_EQ(dialogs.messages.front().text, "QorFileS.000 was not loaded: row 67, item 1 holds a number out of range "
                                           "(\"1E39\"). The built-in profile stays in force.");
  for (const ShownMessageBox& m : dialogs.messages) EXPECT_NE(m.title, kSettingsNotAsWrittenTitle);
  EXPECT_EQ(ctx.Params(kSineUnits), 0.0f);
  EXPECT_EQ(ctx.Params(kSinePassRate), 10.0f);
  EXPECT_EQ(ctx.Params(4), 3.0f);  // the built-in rate, not the file's
  EXPECT_EQ(ctx.state.profile.ProfileFileName, " DEFAULT PROFILE");
}

}  // namespace
}  // namespace qor8
