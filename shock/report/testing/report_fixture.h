#pragma once
// The shock report over a pulse-like state: the screen display on a recording plot after one
// full-level refresh (channels 1 to 8 and 9 to 16 holding the reference at the test level, 100
// counts a g, each channel a little smaller) with channels 1 and 2 on show, colour printing,
// and a recording printer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/report_page.h"
#include "common/testing/recording_report_printer.h"
#include "shock/display/testing/screen_fixture.h"
#include "shock/display/view_items.h"
#include "shock/engine/reference_levels.h"
#include "shock/report/shock_test_report.h"

namespace qor8::testing {

class ShockReportTest : public ShockScreenTest {
 protected:
  ShockReportTest() {
    ctx.board.ChannelCount = 8;
    ctx.Params(kParamRateCode) = 1;  // 1.28 kHz: the pulse spans a tenth of the page
    ctx.Params(kParamMaxDisplacement) = 1000;
    GenerateShockPulse(ctx.state.tables, ctx.Params);
    ctx.state.profile.XScale = 1;
    ctx.state.profile.YScale = 0.25f;
    const float level = TestLevelFromSettings(ctx.Params, 0, 0);
    for (int j = 0; j <= 1023; ++j) {
      const double g = level * 0.0125 * ctx.state.tables.ReferencePulse(j);
      for (int c = 0; c < 8; ++c) {
        const auto counts = static_cast<std::int16_t>(std::lround(100 * g * (1 - 0.1 * c)));
        ctx.state.pulse.ScanData(j * 8 + c) = counts;
        ctx.state.pulse.ScanDataSlave(j * 8 + c) = counts;
      }
    }
    ctx.state.profile.AccelModel = "M-10";
    ctx.state.profile.AccelSerial = "4711";
    ctx.state.profile.SubTitle1 = "Bracket A";
    ctx.state.profile.SubTitle2 = "Axis Z";
    ctx.state.run.EditionCode = 9;
    ctx.state.run.PrintColorMode = 2;
    clock.SetToday(46159);  // 2026-05-17
    clock.SetSecondsSinceMidnight(37800.0);
    forms.SetCaption("lblTestTitle", "RESPONSE PLOT FOR SHOCK TEST # 42");
    CheckOnly({"mnuViewResponse(0)", "mnuViewResponse(1)"});
    for (auto item : {kMnuViewAcc, kMnuViewVel, kMnuViewDisp}) forms.SetChecked(item, true);
    screen.RefreshPlot();
    for (const auto& m : dialogs.messages) ADD_FAILURE() << m.title << ": " << m.text;
    ctx.Attach(report);
  }

  // The recorded page calls that start with `prefix`.
  std::vector<std::string> PageCalls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : printer.page.Calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  // The numbers of a recorded call after its name ("LINE x1 y1 x2 y2 #colour").
  static std::vector<double> Numbers(const std::string& call) {
    std::vector<double> out;
    std::size_t pos = call.find(' ');
    while (pos != std::string::npos && pos + 1 < call.size() && call[pos + 1] != '#') {
      std::size_t used = 0;
      out.push_back(std::stod(call.substr(pos + 1), &used));
      pos = call.find(' ', pos + 1);
    }
    return out;
  }
  double W() const { return printer.page.ScaleWidth(); }
  double H() const { return printer.page.ScaleHeight(); }

  RecordingReportPrinter printer;
  ShockTestReport report{ctx, screen.State(), printer};
};

}  // namespace qor8::testing
