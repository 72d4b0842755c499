/*
 * Checks the test doubles themselves, so that tests built on them can rely on their records and
 * replies. Each test scripts or drives a double through its interface and compares the outcome
 * with exact values; the clock test also covers the scripted random source.
 */
#include <gtest/gtest.h>

#include "common/surface.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/recording_surface.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

TEST(RecordingSurfaceTest, RecordsCallsAndMovesThePosition) {
  RecordingSurface s(1000, 500);
  s.Line(0, 0, 100, 200, PaletteColor(3));
  // Starts where the Line before it ended, hence 100 200 in the expected text.
  s.LineTo(150, 250, PaletteColor(12));
  s.SetForeColor(PaletteColor(15));
  s.MoveTo(10, 20);
  s.Print("Hz");
  EXPECT_EQ(s.CurrentX(), 0);
  // At the default 8.25 points one line is 8.25 x 20 x 1.2 = 198 high, so y goes from 20 to 218.
  EXPECT_EQ(s.CurrentY(), 20 + s.TextHeight("Hz"));
  s.Box(1, 2, 3, 4.5, PaletteColor(0), true);
  EXPECT_EQ(s.CallsText(),
            "LINE 0 0 100 200 #008080\n"
            "LINE 100 200 150 250 #FF0000\n"
            "FORECOLOR #FFFFFF\n"
            "PRINT 10 20 #FFFFFF Hz\n"
            "BOXF 1 2 3 4.5 #000000\n");
  s.SetFontSize(10);
  EXPECT_EQ(s.TextWidth("abc"), 3 * 10 * 20 * 0.6);
  EXPECT_EQ(s.TextHeight("a\nb"), 2 * 10 * 20 * 1.2);
}

TEST(ScriptedDialogsTest, AnswersFromQueuesThenBacksOut) {
  ScriptedDialogs d;
  d.QueueAnswer(Answer::Yes);
  d.QueueInput("12");
  d.QueueFileName("/tmp/QorFileR.001");
  EXPECT_EQ(d.MessageBox("q?", "T", Buttons::YesNo, Icon::Question), Answer::Yes);
  // The one queued answer is spent, so this box and the two after it back out.
  EXPECT_EQ(d.MessageBox("q?", "T", Buttons::YesNo, Icon::Question), Answer::No);
  EXPECT_EQ(d.MessageBox("e", "T", Buttons::RetryCancel, Icon::Warning), Answer::Cancel);
  EXPECT_EQ(d.MessageBox("i"), Answer::Ok);
  EXPECT_EQ(d.InputBox("Level", "Set", "1.5"), "12");
  EXPECT_EQ(d.InputBox("Level", "Set", "1.5"), std::nullopt);
  const FileDialogRequest request{FileDialogKind::Save, "Save", "All|*.*", "QorFileR.*"};
  EXPECT_EQ(d.FileDialog(request).fileName, "/tmp/QorFileR.001");
  const FileDialogResult cancelled = d.FileDialog(request);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.fileName, "QorFileR.*");
  ASSERT_EQ(d.messages.size(), 4u);
  EXPECT_EQ(d.messages[2].buttons, Buttons::RetryCancel);
  EXPECT_EQ(d.inputBoxes[0].defaultText, "1.5");
  EXPECT_EQ(d.fileDialogs.size(), 2u);
}

TEST(FixedClockTest, AdvanceWrapsAtMidnight) {
  FixedClock c;
  c.SetSecondsSinceMidnight(86399.5);
  c.SetToday(100);
  c.SetMilliseconds(0xFFFFFF00u);
  c.Advance(1000);
  EXPECT_DOUBLE_EQ(c.SecondsSinceMidnight(), 0.5);
  EXPECT_EQ(c.Today(), 101);
  // 0xFFFFFF00 is 256 short of wrapping at 32 bits, so 1000 ms more leaves 744.
  EXPECT_EQ(c.Milliseconds(), 1000u - 0x100u);

  ScriptedRandom r({0.25f, 0.5f});
  EXPECT_EQ(r.Next(), 0.25f);
  EXPECT_EQ(r.Next(), 0.5f);
  // Past its last value the script starts again from the first.
  EXPECT_EQ(r.Next(), 0.25f);
}

}  // namespace
}  // namespace qor8
