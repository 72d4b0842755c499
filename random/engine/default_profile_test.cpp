#include "random/engine/default_profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/number_format.h"
#include "common/profile_load.h"
#include "common/testing/profile_text.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

class DefaultProfileTest : public testing::RandomEngineTest {
 protected:
  DefaultProfileTest() {
    SetDefaultParameters(ctx);
  }
  ProfileAndFiles& profile = ctx.state.profile;
};

TEST_F(DefaultProfileTest, MissingFileShowsTheLoaderBoxAndKeepsTheDefaults) {
  LoadDefaultProfile(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error Loading Default Profile (QorFileR.000)\r\n Error # 53 Occured");
  EXPECT_EQ(dialogs.messages[0].text,
            "File not found: QorFileR.000\r\nCancel: QorFileR.000 is not loaded. The built-in profile stays in force.");
  EXPECT_EQ(profile.ProfileFileName, " DEFAULT PROFILE");
  EXPECT_EQ(ctx.Params(kParamTestDuration), 600.0f);
  EXPECT_EQ(forms.Caption("lblTestTitle"), "");
}

// Random bytes are refused in the OK box of a file not loaded (a retry cannot change them) and
// load nothing; a UTF-8 byte-order mark no longer turns the first value into 0.
TEST_F(DefaultProfileTest, UndecodableFileIsRefusedAndAByteOrderMarkIsSkipped) {
  const float defaultFirst = ctx.Params(1);
  WriteFile("QorFileR.000", std::string("\x13\x00\xc7,\x9a\x00", 6));
  LoadDefaultProfile(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error Loading Default Profile (QorFileR.000)");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(dialogs.messages[0].text, "QorFileR.000 was not loaded: it holds no number among its first items: it is "
                                      "not a profile. The built-in profile stays in force.");
  EXPECT_EQ(ctx.Params(1), defaultFirst);
  EXPECT_EQ(profile.ProfileFileName, " DEFAULT PROFILE");

  WriteFile("QorFileR.000", "\xEF\xBB\xBF" + ProfileRows(kProfileRows, [](int row) { return row == 1 ? "250" : "0"; },
                                                   ",7,8,9,10,11,\"c\""));
  LoadDefaultProfile(ctx);
  EXPECT_EQ(ctx.Params(1), 250.0f);
}

TEST_F(DefaultProfileTest, AFileOfRowsOnlyLoadsThemAndKeepsTheTextsAndTables) {
  std::string text;
  for (int i = 1; i <= kProfileRows; ++i) {
    text += std::to_string(i + 1000) + ",7,8,9,10,11,\"c" + std::to_string(i) + "\"\r\n";
  }
  WriteFile("QorFileR.000", text);
  ctx.Params(0) = 3;
  LoadDefaultProfile(ctx);
  // A file that ends after its rows is no failure; its settings beyond their ranges are listed
  // in one box, the first ones line by line and the rest counted.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
  EXPECT_EQ(dialogs.messages[0].text.rfind("QorFileR.000 was loaded, but these settings were not taken as written:\r\n"
                                           "Row 3 (analysis window: 1 Hamming, 2 Hanning, 3 Rectangular, 4 Blackman): "
                                           "the file holds \"1003\"; 3 was taken.\r\n", 0), 0u);
  EXPECT_NE(dialogs.messages[0].text.find(" more rows."), std::string::npos);
  EXPECT_EQ(ctx.Params(0), 3.0f);
  EXPECT_EQ(ctx.Params(100), 1100.0f);
  EXPECT_EQ(profile.BreakpointComment(200), "c200");
  EXPECT_EQ(profile.BreakpointFreq(1), 7.0f);
  EXPECT_EQ(ctx.state.tones.RorTable(kToneLowFrequency, 1), 100.0f);
  EXPECT_EQ(profile.ProfileFileName, (std::filesystem::current_path() / "QorFileR.000").string());
  EXPECT_EQ(forms.Caption("lblTestTitle"), profile.TestTitle);
  EXPECT_NE(profile.TestTitle.find("RESPONSE PLOT"), std::string::npos);
}

// A profile's Update Rate is kept as written; one whose control loop runs held to the longest pass
// at the profile's own frequency range is listed with the pace it runs at. The least rate that
// runs unheld there, and the same slow rate at a range where it needs no hold, are not listed.
TEST_F(DefaultProfileTest, AnUpdateRateThatRunsHeldIsListedAndKept) {
  struct Case {
    const char* range;
    const char* rate;
    const char* line;  // the box's line for row 66; null: no box
  };
  const Case cases[] = {
      {"3", "0.11",
       "Row 66 (update divisor of the update timer's interval; 0 is taken as 10): the file holds \"0.11\"; 0.11 was "
       "taken, its control loop is held to 2.4 s at this frequency range, as at a rate of 1.25."},
      {"1", "4.9",
       "Row 66 (update divisor of the update timer's interval; 0 is taken as 10): the file holds \"4.9\"; 4.9 was "
       "taken, its control loop is held to 2.4 s at this frequency range, as at a rate of 5.0."},
      {"3", "1.25", nullptr},
      {"4", "0.625", nullptr},
  };
  for (const Case& c : cases) {
    SetDefaultParameters(ctx);
    dialogs.messages.clear();
    WriteFile("QorFileR.000", ProfileRows(kProfileRows, [&](int row) -> std::string {
      if (row == kParamFrequencyRange) return c.range;
      if (row == kParamUpdateDivisor) return c.rate;
      const SettingDescriptor* d = FindRandomSetting(row);
      return GeneralText(d != nullptr && d->setByDefaults ? d->defaultValue : 0.0f);
    }, ",7,8,9,10,11,\"c\""));
    LoadDefaultProfile(ctx);
    EXPECT_EQ(ctx.Params(kParamUpdateDivisor), std::stof(c.rate)) << c.rate;
    if (c.line == nullptr) {
      EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
      continue;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.rate;
    EXPECT_EQ(dialogs.messages[0].title, kSettingsNotAsWrittenTitle);
    EXPECT_EQ(dialogs.messages[0].text,
              std::string("QorFileR.000 was loaded, but these settings were not taken as written:\r\n") + c.line);
  }
}

TEST_F(DefaultProfileTest, SavedProfileLoadsEveryItem) {
  ctx.Params(66) = 20;
  profile.SubTitle2 = "second, sub";
  ctx.state.tones.SorTable(kToneSweepRate, 10) = 0.75f;
  ASSERT_TRUE(RunStep(dialogs, [&](Step& step) {
    SeqWriter out(kDefaultProfileName);
    WriteProfileRecord(out, RandomProfileRecord(ctx), step);
    out.Commit();
  }));
  SetDefaultParameters(ctx);
  LoadDefaultProfile(ctx);
  EXPECT_EQ(ctx.Params(66), 20.0f);
  EXPECT_EQ(profile.SubTitle2, "second, sub");
  EXPECT_EQ(ctx.state.tones.SorTable(kToneSweepRate, 10), 0.75f);
}

}  // namespace
}  // namespace qor8
