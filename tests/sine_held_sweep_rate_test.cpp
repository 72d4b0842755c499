// Qor8Jov taking a profile whose logarithmic sweep rate is faster than the servo follows at the
// loop's pace: the rate in force, on the status panel and in the box that says so, is the one
// that runs.

#include <gtest/gtest.h>

#include <string>

#include "common/profile_load.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

class SineHeldSweepRateTest : public testing::SineProgramTest {};

TEST_F(SineHeldSweepRateTest, AProfileRateOfAThousandRunsAndShowsAsThirty) {
  UseSim({.cards = 1});
  WriteDefaultProfile([](SineContext& c) {
    c.Params(3) = 1;     // logarithmic
    c.Params(4) = 1000;  // octaves a minute
  });
  Launch();
  EXPECT_EQ(Ctx().Params(4), 30.0f);
  for (int pass = 0; pass < 10; ++pass) Pass();  // the panel is written every tenth pass
  EXPECT_EQ(Ctx().forms.Caption("lblRate"), " RATE = 30. OCT/M.");
  int held = 0;
  for (const ShownMessageBox& box : dialogs.messages) {
    if (box.title != kSettingsNotAsWrittenTitle) continue;
    ++held;
    EXPECT_NE(box.text.find("Row 4 (sweep rate: octaves/min, Hz/s or step Hz by the type): the file holds \"1000\"; "
                            "30 was taken."),
              std::string::npos)
        << box.text;
  }
  EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace qor8
