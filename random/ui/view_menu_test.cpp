// The View menu: the setting each item writes, the marks it leaves and the redraw it asks for;
// and the cursor read-out of a click on the plot.
#include "random/ui/view_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/surface.h"
#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

using Calls = std::vector<std::string>;

const Calls kNoRedraw{};
const Calls kRefresh{"RefreshPlot"};
const Calls kRedraw{"RefreshPlot", "DrawResponsePlot"};
const Calls kAxes{"RefreshPlot", "DrawPlotAnnotation", "DrawYAxisLabels"};

class ViewMenuTest : public testing::RandomEngineTest {
 protected:
  // The items checked in the form's design.
  ViewMenuTest() {
    for (const char* item : {"mnuViewChannelsAll", "mnuViewResponse(0)", "mnuViewAbort"}) {
      forms.SetChecked(item, true);
    }
  }
  // The checked items among `names`.
  std::vector<std::string> CheckedOf(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const auto& name : names) {
      if (forms.Checked(name)) out.push_back(name);
    }
    return out;
  }
  static std::vector<std::string> Items(const char* array, int count) {
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) out.push_back(ItemName(array, k));
    return out;
  }
  // The eight response settings of channels 1 to 8.
  std::vector<float> ResponseParams() const {
    std::vector<float> out;
    for (int channel = 1; channel <= 8; ++channel) out.push_back(ctx.Params(ResponseShownParam(channel)));
    return out;
  }
};

// Each click in order: the setting written, the marks of its group and the redraw.
TEST_F(ViewMenuTest, GroupItemsWriteTheirSettingMarksAndRedraw) {
  const std::vector<std::string> channels{"mnuViewChannelsAll", "mnuViewChannelsLower",
                                          "mnuViewChannelsUpper"};
  const std::vector<std::string> averaging{"mnuViewDisplayAveOff", "mnuViewDisplayAveOn"};
  const std::vector<std::string> background{"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"};
  const auto out = Items("mnuViewTransferOut", 10);
  const auto in = Items("mnuViewTransferIn", 10);
  const struct {
    const char* what;
    std::function<void(RandomContext&)> click;
    int param;
    float value;
    const std::vector<std::string>* group;
    std::vector<std::string> checked;
    Calls calls;
  } cases[] = {
      {"Channels #9-16", [](RandomContext& c) { ViewChannelsClick(c, 2); }, kParamChannelsShown, 2,
       &channels, {"mnuViewChannelsUpper"}, kRefresh},
      {"Channels #1-8", [](RandomContext& c) { ViewChannelsClick(c, 1); }, kParamChannelsShown, 1,
       &channels, {"mnuViewChannelsLower"}, kRefresh},
      {"All Channels", [](RandomContext& c) { ViewChannelsClick(c, 0); }, kParamChannelsShown, 0,
       &channels, {"mnuViewChannelsAll"}, kRefresh},
      {"Averaging On", [](RandomContext& c) { ViewDisplayAveClick(c, true); }, kParamDisplayAveraging,
       1, &averaging, {"mnuViewDisplayAveOn"}, kNoRedraw},
      {"Averaging Off", [](RandomContext& c) { ViewDisplayAveClick(c, false); }, kParamDisplayAveraging,
       0, &averaging, {"mnuViewDisplayAveOff"}, kNoRedraw},
      {"White", [](RandomContext& c) { ViewPlotColorClick(c, true); }, kParamPlotBackground, 1,
       &background, {"mnuViewPlotColorWhite"}, kRefresh},
      {"Black", [](RandomContext& c) { ViewPlotColorClick(c, false); }, kParamPlotBackground, 0,
       &background, {"mnuViewPlotColorBlack"}, kRefresh},
      // At most one transfer item: a second click on the checked item leaves none.
      {"Input Drive Spectrum", [](RandomContext& c) { ViewTransferInClick(c, 8); }, kParamTransferInput,
       9, &in, {"mnuViewTransferIn(8)"}, kRedraw},
      {"Input Channel #2", [](RandomContext& c) { ViewTransferInClick(c, 1); }, kParamTransferInput, 2,
       &in, {"mnuViewTransferIn(1)"}, kRedraw},
      {"Input Channel #2 again", [](RandomContext& c) { ViewTransferInClick(c, 1); },
       kParamTransferInput, 0, &in, {}, kRedraw},
      {"Output Test Profile", [](RandomContext& c) { ViewTransferOutClick(c, 9); }, kParamTransferOutput,
       10, &out, {"mnuViewTransferOut(9)"}, kRedraw},
      {"Output Channel #1", [](RandomContext& c) { ViewTransferOutClick(c, 0); }, kParamTransferOutput,
       1, &out, {"mnuViewTransferOut(0)"}, kRedraw},
      {"Output Channel #1 again", [](RandomContext& c) { ViewTransferOutClick(c, 0); },
       kParamTransferOutput, 0, &out, {}, kRedraw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.Params(c.param) = 7;
    view.calls.clear();
    c.click(ctx);
    EXPECT_EQ(ctx.Params(c.param), c.value);
    EXPECT_EQ(CheckedOf(*c.group), c.checked);
    EXPECT_EQ(view.calls, c.calls);
  }
  EXPECT_EQ(forms.plot.BackColor(), PaletteColor(0));
  ViewPlotColorClick(ctx, true);
  EXPECT_EQ(forms.plot.BackColor(), (Rgb{255, 255, 255}));
}

// A response click rewrites all eight settings of channels 1 to 8 from their marks, whatever
// item was clicked; channels 9 to 16 have a mark only.
TEST_F(ViewMenuTest, ResponseItemsRewriteTheEightSettingsFromTheMarks) {
  const struct {
    int item;
    std::vector<float> params;
  } cases[] = {
      {1, {2, 2, 1, 1, 1, 1, 1, 1}},   // Ch#2 checked beside Ch#1
      {11, {2, 2, 1, 1, 1, 1, 1, 1}},  // Ch#12: its mark only
      {0, {1, 2, 1, 1, 1, 1, 1, 1}},   // Ch#1 unchecked
      {7, {1, 2, 1, 1, 1, 1, 1, 2}},   // Ch#8, the last with a setting
  };
  for (int channel = 1; channel <= 8; ++channel) ctx.Params(ResponseShownParam(channel)) = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    view.calls.clear();
    const bool before = forms.Checked(ItemName("mnuViewResponse", c.item));
    ViewResponseClick(ctx, c.item);
    EXPECT_NE(forms.Checked(ItemName("mnuViewResponse", c.item)), before);
    EXPECT_EQ(ResponseParams(), c.params);
    EXPECT_EQ(view.calls, kRedraw);
  }
  EXPECT_EQ(CheckedOf(Items("mnuViewResponse", 16)),
            (std::vector<std::string>{"mnuViewResponse(1)", "mnuViewResponse(7)", "mnuViewResponse(11)"}));
}

// Toggles without a setting: the mark inverts, and only the average responses redraw.
TEST_F(ViewMenuTest, TogglesInvertTheirMarkOnly) {
  ctx.Params(kParamAverageShown) = 5;
  const struct {
    const char* item;
    std::function<void(RandomContext&)> click;
    bool checked;
    Calls calls;
  } cases[] = {
      {"mnuViewAveResponse(2)", [](RandomContext& c) { ViewAveResponseClick(c, 2); }, true, kRefresh},
      {"mnuViewAveResponse(2)", [](RandomContext& c) { ViewAveResponseClick(c, 2); }, false, kRefresh},
      {"mnuViewAbort", ViewAbortClick, false, kNoRedraw},
      {"mnuViewAbort", ViewAbortClick, true, kNoRedraw},
      {"mnuViewDrive", ViewDriveClick, true, kNoRedraw},
      {"mnuViewDrive", ViewDriveClick, false, kNoRedraw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    view.calls.clear();
    c.click(ctx);
    EXPECT_EQ(forms.Checked(c.item), c.checked);
    EXPECT_EQ(view.calls, c.calls);
  }
  EXPECT_EQ(ctx.Params(kParamAverageShown), 5.0f);
}

// At most one waveform among the sixteen channels and the input data stream, with no redraw.
TEST_F(ViewMenuTest, WaveformItemsLeaveAtMostOneChecked) {
  const auto waves = Items("mnuViewWave", 17);
  const struct {
    int item;
    std::vector<std::string> checked;
  } cases[] = {{16, {"mnuViewWave(16)"}}, {2, {"mnuViewWave(2)"}}, {15, {"mnuViewWave(15)"}}, {15, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    view.calls.clear();
    ViewWaveClick(ctx, c.item);
    EXPECT_EQ(CheckedOf(waves), c.checked);
    EXPECT_TRUE(view.calls.empty());
  }
}

// The commands and the Y-axis limits: no marks; the limits are index 0 to 4 and are not
// checked against each other.
TEST_F(ViewMenuTest, CommandsAndAxisLimits) {
  const struct {
    const char* what;
    std::function<void(RandomContext&)> click;
    int param;  // -1: none
    float value;
    Calls calls;
  } cases[] = {
      {"Refresh Screen", ViewRefreshClick, -1, 0, kRefresh},
      {"Zoom In", [](RandomContext& c) { ViewXaxisClick(c, true); }, -1, 0, {"ZoomXaxisIn"}},
      {"Zoom Out", [](RandomContext& c) { ViewXaxisClick(c, false); }, -1, 0, {"ZoomXaxisOut"}},
      {"Upper 100", [](RandomContext& c) { ViewYmaxClick(c, 0); }, kParamYAxisTop, 0, kAxes},
      {"Upper 0.01", [](RandomContext& c) { ViewYmaxClick(c, 4); }, kParamYAxisTop, 4, kAxes},
      {"Lower 0.01", [](RandomContext& c) { ViewYminClick(c, 0); }, kParamYAxisBottom, 0, kAxes},
      {"Lower 0.000001", [](RandomContext& c) { ViewYminClick(c, 4); }, kParamYAxisBottom, 4, kAxes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto marksBefore = forms.checks;
    view.calls.clear();
    c.click(ctx);
    if (c.param >= 0) {
      EXPECT_EQ(ctx.Params(c.param), c.value);
    }
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_EQ(forms.checks, marksBefore);
  }
  EXPECT_EQ(ctx.Params(kParamYAxisTop), 4.0f);  // upper 0.01 stays beside lower 0.000001
}

TEST_F(ViewMenuTest, PlotClickStoresThePointAndShowsTheCursor) {
  const struct {
    double x, y;
  } cases[] = {{0, 0}, {4500.5, 2100}, {9000, 5000}};
  for (const auto& c : cases) {
    view.calls.clear();
    PlotMouseDown(ctx, c.x, c.y);
    EXPECT_EQ(ctx.state.display.CursorX, static_cast<float>(c.x));
    EXPECT_EQ(ctx.state.display.CursorY, static_cast<float>(c.y));
    EXPECT_EQ(view.calls, Calls{"ShowPlotCursor"});
  }
}

}  // namespace
}  // namespace qor8
