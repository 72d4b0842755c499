// Qor8Jov taking a profile whose sweep rate is faster than the servo follows at the loop's pace:
// the rate in force is the file's, and the status panel shows the rate the held sweep runs at.

#include <gtest/gtest.h>

#include <string>

#include "common/profile_load.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

struct ProfileRate {
  const char* name;
  float type, lower, upper, rate;  // rows 3, 1, 2 and 4 of the default profile
  const char* shown;               // the panel's rate
};

void PrintTo(const ProfileRate& row, std::ostream* out) { *out << row.name; }

class SineHeldSweepRateTest : public testing::SineProgramTest, public ::testing::WithParamInterface<ProfileRate> {};

TEST_P(SineHeldSweepRateTest, TheFilesRateIsKeptAndThePanelSaysTheRateThatRuns) {
  const ProfileRate& row = GetParam();
  UseSim({.cards = 1});
  WriteDefaultProfile([&](SineContext& c) {
    c.Params(3) = row.type;
    c.Params(1) = row.lower;
    c.Params(2) = row.upper;
    c.Params(4) = row.rate;
  });
  Launch();
  EXPECT_EQ(Ctx().Params(4), row.rate);
  for (int pass = 0; pass < 10; ++pass) Pass();  // the panel is written every tenth pass
  EXPECT_EQ(Ctx().forms.Caption("lblRate"), row.shown);
  for (const ShownMessageBox& box : dialogs.messages) EXPECT_NE(box.title, kSettingsNotAsWrittenTitle) << box.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SineHeldSweepRateTest,
    ::testing::Values(
        // 0.05 octave a pass at ten passes a second.
        ProfileRate{"LogThousand", 1, 5, 5000, 1000, " RATE = 30. OCT/M."},
        ProfileRate{"LogThree", 1, 5, 5000, 3, " RATE = 3. OCT/M."},
        // 5 to 2005 Hz in 100 s: held below some 57 Hz, the half sweep takes 104.4 s.
        ProfileRate{"LinearTwentyFromFive", 2, 5, 2005, 20, " RATE = 19.2 HZ/S."},
        ProfileRate{"LinearOneAndAHalfFromFive", 2, 5, 2005, 1.5f, " RATE = 1.5 HZ/S."}),
    [](const ::testing::TestParamInfo<ProfileRate>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8
