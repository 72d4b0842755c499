/*
 * Drives the two label routines of the shock screen and compares the captions left on the form and
 * the texts printed on the plot. Scales, units and menu marks are set first, then the labels are
 * drawn. The tests of printed text clear the call log before drawing, so that output from an
 * earlier draw cannot satisfy them.
 */
#include <gtest/gtest.h>

#include "shock/display/testing/screen_fixture.h"

namespace qor8 {
namespace {

using testing::ShockScreenTest;

TEST_F(ShockScreenTest, TimeLabelsPerScaleAndSpectrum) {
  struct Case {
    float xScale;
    bool spectrum;
    const char* unit;
    // Label n is 20 * n times the scale, so a scale of 8 steps by 160. The last case keeps XScale
    // at 0.5 yet expects steps of 400, as the spectrum view uses its own scale.
    std::vector<std::string> labels;
  } cases[] = {{0.5f, false, "M-SEC.", {"0", "10", "20", "30", "40", "50"}},
               {0.1f, false, "M-SEC.", {"0", "2", "4", "6", "8", "10"}},
               {8, false, "M-SEC.", {"0", "160", "320", "480", "640", "800"}},
               {0.5f, true, " HZ. ", {"0", "400", "800", "1200", "1600", "2000"}}};
  for (const auto& c : cases) {
    ctx.state.profile.XScale = c.xScale;
    forms.SetChecked("mnuViewSRS", c.spectrum);
    screen.DrawTimeAxisLabels();
    EXPECT_EQ(forms.Caption("lblXaxis"), c.unit);
    EXPECT_EQ(forms.Visible("spnXaxis"), !c.spectrum);
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(forms.Caption("lblX" + std::to_string(n)), c.labels[n]);
    // Guards against the spectrum's fixed scale being written back into the profile.
    EXPECT_EQ(ctx.state.profile.XScale, c.xScale);
  }
}

TEST_F(ShockScreenTest, LevelLabelsPerScaleUnitsAndSpectrum) {
  struct Case {
    float yScale, units;
    bool spectrum;
    const char *top, *middle, *lowered, *bottom;  // lines 0, 5, 8 and 10 from the top
  } cases[] = {{0.25f, 1, false, "250", "0", "-150", "-250"}, {0.25f, 0, false, "25", "0", "-15", "-25"},
               {0.01f, 2, false, "1", "0", "-0.6", "-1"},     {0.25f, 0, true, "50", "25", "10", "0"},
               {0.01f, 1, true, "2", "1", "0.4", "0"}};
  for (const auto& c : cases) {
    ctx.state.profile.YScale = c.yScale;
    ctx.Params(kParamUnits) = c.units;
    forms.SetChecked("mnuViewSRS", c.spectrum);
    screen.DrawLevelAxisLabels();
    EXPECT_EQ(forms.Caption("lblY0"), c.top);
    EXPECT_EQ(forms.Caption("lblY5"), c.middle);
    EXPECT_EQ(forms.Caption("lblY8"), c.lowered);
    EXPECT_EQ(forms.Caption("lblY10"), c.bottom);
  }
}

TEST_F(ShockScreenTest, QuantityCaptionsByUnitsAndBlankInSpectrum) {
  const auto captionsFor = [&](float units, bool spectrum) {
    ctx.Params(kParamUnits) = units;
    forms.SetChecked("mnuViewSRS", spectrum);
    plot.ForgetCalls();
    screen.DrawLevelAxisLabels();
    std::vector<std::string> out;
    // The captions start at 0.11 of the width, which is 770 here, so the prefix separates them
    // from the legend and the sub-titles.
    for (const auto& c : CallsStarting("PRINT 770 ")) out.push_back(c);
    return out;
  };
  EXPECT_EQ(captionsFor(0, false),
            (std::vector<std::string>{"PRINT 770 222.75 #FF0000 ACCELERATION- G-Peak",
                                      "PRINT 770 445.5 #FFFF00 VELOCITY- IPS-Peak",
                                      "PRINT 770 668.25 #FF00FF DISPLACEMENT- MILSp-p (X.05)"}));
  EXPECT_EQ(captionsFor(2, false)[1], "PRINT 770 445.5 #FFFF00 VELOCITY- CM/Sec. (X.1)");
  EXPECT_EQ(captionsFor(2, false)[2], "PRINT 770 668.25 #FF00FF DISPLACEMENT- MMp-p (X.5)");
  EXPECT_EQ(captionsFor(1, false)[2], "PRINT 770 668.25 #FF00FF DISPLACEMENT- MMp-p (X5)");
  // The spectrum view still prints at the velocity caption's place, but the text is 23 spaces.
  EXPECT_EQ(captionsFor(0, true)[1], "PRINT 770 445.5 #FFFF00 " + std::string(23, ' '));
}

TEST_F(ShockScreenTest, LegendKeepsEachChannelsRow) {
  const auto legend = [&](float group, std::initializer_list<int> shown) {
    ctx.Params(kParamChannelGroup) = group;
    // Marks outlast a call of this lambda, so all sixteen are cleared before the wanted ones are
    // set.
    for (int k = 0; k < 16; ++k) forms.SetChecked(ItemName("mnuViewResponse", k), false);
    for (int k : shown) forms.SetChecked(ItemName("mnuViewResponse", k - 1), true);
    plot.ForgetCalls();
    screen.DrawLevelAxisLabels();
    std::vector<std::string> out;
    for (const auto& c : CallsStarting("PRINT 70 ")) out.push_back(c);
    return out;
  };
  // Row 0.05 + 0.04 * 3 of a height of 4455 is 757.35; the expected digits carry the
  // floating-point rounding, so reordering that arithmetic in the code can break this match.
  EXPECT_EQ(legend(0, {4}), (std::vector<std::string>{"PRINT 70 757.3499999999999 #0000FF Ch#4 ---"}));
  // Channel 9 is checked but lies outside group 1, so nothing is printed; below, group 2 drops
  // channel 1 in the same way.
  EXPECT_EQ(legend(1, {9}), (std::vector<std::string>{}));
  EXPECT_EQ(legend(2, {1, 9, 16}),
            (std::vector<std::string>{"PRINT 70 1648.35 #FF0000 Ch#9---",
                                      "PRINT 70 2895.75 #0000FF Ch#16 - -"}));
}

}  // namespace
}  // namespace qor8
