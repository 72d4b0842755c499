#include "shock/report/shock_test_report.h"

#include <gtest/gtest.h>

#include "common/testing/golden.h"
#include "shock/report/testing/report_fixture.h"

namespace qor8::testing {
namespace {

// A recording page that raises 482 on its next boxes or texts while asked to.
class FaultyPage : public RecordingSurface {
 public:
  using RecordingSurface::RecordingSurface;
  void Box(double x1, double y1, double x2, double y2, Rgb color, bool filled) override {
    Fail(failBoxes);
    RecordingSurface::Box(x1, y1, x2, y2, color, filled);
  }
  void Print(const std::string& text) override {
    Fail(failTexts);
    RecordingSurface::Print(text);
  }
  int failBoxes = 0, failTexts = 0;

 private:
  static void Fail(int& count) {
    if (count <= 0) return;
    --count;
    Raise(kErrPrinter);
  }
};

class FaultyPrinter : public RecordingReportPrinter {
 public:
  Surface& Page() override { return faulty; }
  FaultyPage faulty{15840, 12240};
};

class ReportSequenceTest : public ShockReportTest {
 protected:
  static std::size_t Count(const RecordingSurface& page, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        page.Calls().begin(), page.Calls().end(),
        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  // Index of the first or the last call that starts with `prefix`.
  std::ptrdiff_t First(const std::string& prefix) const {
    const auto& calls = printer.page.Calls();
    return std::find_if(calls.begin(), calls.end(),
                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
           calls.begin();
  }
  std::ptrdiff_t Last(const std::string& prefix) const {
    const auto& calls = printer.page.Calls();
    return calls.rend() - std::find_if(calls.rbegin(), calls.rend(), [&](const std::string& c) {
             return c.rfind(prefix, 0) == 0;
           }) - 1;
  }
};

// One landscape page: frame, texts, then the curves over them, and the end of the document.
TEST_F(ReportSequenceTest, PulsePageMatchesGoldenFrameTextsCurves) {
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "ENDDOC"}));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_LT(Last("BOX"), First("PRINT"));
  EXPECT_LT(Last("PRINT"), Last("LINE"));
  EXPECT_EQ(Count(printer.page, "LINE"), 16u + 89u + 2 * 125u * 3);
  ExpectGolden("pulse_page.txt", printer.page.CallsText());
}

TEST_F(ReportSequenceTest, ShownReportPicturePrintsTheWindowOnly) {
  ctx.state.run.ReportPictureShown = 1;
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"LANDSCAPE", "FORM"}));
  EXPECT_TRUE(printer.page.Calls().empty());
}

// A Cancel inside a drawing step costs only the rest of that step: the later steps draw and
// the page is still ended. A Cancel in the sequence's own box (the end of the document)
// discards the pending page.
TEST_F(ReportSequenceTest, CancelInEachStep) {
  const struct {
    const char* name;
    int failBoxes, failTexts, failEndDoc;
    float yScale;
    std::size_t boxes, texts, lines;
    const char* lastJob;
  } cases[] = {
      {"frame", 1, 0, 0, 0.25f, 0, 44, 105 + 750, "ENDDOC"},
      {"texts", 0, 1, 0, 0.25f, 16, 0, 105 + 750, "ENDDOC"},
      {"curves", 0, 0, 0, 0, 16, 44, 105, "ENDDOC"},
      {"end", 0, 0, 1, 0.25f, 16, 44, 105 + 750, "ABANDON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyPrinter faulty;
    ShockTestReport report{ctx, screen.State(), faulty};
    faulty.faulty.failBoxes = c.failBoxes;
    faulty.faulty.failTexts = c.failTexts;
    faulty.failEndDoc = c.failEndDoc;
    ctx.state.profile.YScale = c.yScale;
    dialogs.messages.clear();
    dialogs.QueueAnswer(Answer::Cancel);
    report.PrintReport();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(faulty.jobs, (std::vector<std::string>{"LANDSCAPE", c.lastJob}));
    EXPECT_EQ(Count(faulty.faulty, "BOX"), c.boxes);
    EXPECT_EQ(Count(faulty.faulty, "PRINT"), c.texts);
    EXPECT_EQ(Count(faulty.faulty, "LINE"), c.lines);
  }
}

// A report asked for while the first one's box is open is printed after it, on a page of its
// own.
TEST_F(ReportSequenceTest, SecondReportWaitsForTheFirst) {
  bool asked = false;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    if (!asked) {
      asked = true;
      ctx.report().PrintReport();
    }
  };
  printer.failEndDoc = 1;
  dialogs.QueueAnswer(Answer::Cancel);
  ctx.report().PrintReport();
  EXPECT_EQ(printer.jobs,
            (std::vector<std::string>{"LANDSCAPE", "ABANDON", "LANDSCAPE", "ENDDOC"}));
}

}  // namespace
}  // namespace qor8::testing
