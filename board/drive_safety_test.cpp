#include "board/drive_safety.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_error.h"
#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "board/refused_end_trace.h"

namespace qor8 {
namespace {

using testing::SetSimulatedFailures;

// Counts what the program's guard is asked before a box.
class CountingGuard : public BoardErrorGuard {
 public:
  void BeforeBoardErrorBox() override { ++beforeBoxes; }
  void BeforeCurrentSourceSwitch() override {}
  int beforeBoxes = 0;
};

// The first card open and driven (drive level 100), raising off, then its port writes refused.
class DriveZeroTest : public testing::BoardTest {
 protected:
  void SetUp() override {
    UseSim({.cards = 1});
    OpenBoards(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
    ctx.errorGuard = &guard;
    SendDriveLevel(ctx, 100, 0.0f);
    ASSERT_EQ(Registers(), (std::vector<std::string>{"REG24 0 400 0"}));
    SetSimulatedFailures("daqIOWrite@0:5");
  }
  bool Retrying() const { return window.TimerEnabled(kTmrDriveZero); }
  bool LampShown() const { return window.Visible(kLblDriveZero); }
  bool Says(const std::string& text) const { return text.find(kDriveMayBeOnText) != std::string::npos; }

  CountingGuard guard;
};

// The board's box says it (while the zero is owed, not after), and the timer only sends again.
TEST_F(DriveZeroTest, ARefusedZeroIsSaidInTheBoardBoxAndSentAgainUntilTheCardTakesIt) {
  window.SetVisible(kLblDriveZero, false);  // as the window has it
  EXPECT_FALSE(ZeroDrive(ctx));
  EXPECT_EQ(Board.DaqErrorRaise, 0) << "the error mode was not given back";
  EXPECT_TRUE(Retrying());
  EXPECT_TRUE(LampShown());
  ReportBoardMessage(ctx, "first");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(Says(dialogs.messages[0].text)) << dialogs.messages[0].text;
  EXPECT_EQ(dialogs.messages[0].text.rfind("first", 0), 0u);

  OnDriveZeroTimer(ctx);
  EXPECT_TRUE(Retrying()) << "the port still refuses";
  EXPECT_TRUE(LampShown()) << "the box has closed, the zero is still owed";
  SetSimulatedFailures("");
  OnDriveZeroTimer(ctx);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG24 0 400 0", "REG24 0 0 0"}));
  EXPECT_FALSE(Retrying());
  EXPECT_FALSE(LampShown());
  ReportBoardMessage(ctx, "second");
  ASSERT_EQ(dialogs.messages.size(), 2u) << "the timer showed a box of its own";
  EXPECT_EQ(dialogs.messages[1].text, "second") << "said with the drive at 0";
}

// A refused level (no board box after it) is said by the timer's box, the guard asked first.
TEST_F(DriveZeroTest, ARefusedLevelNoBoxHasSaidIsSaidByTheTimerWithTheDriveTakenOffFirst) {
  EXPECT_THROW(SendDriveLevel(ctx, 200, 0.0f), RunTimeError);
  EXPECT_TRUE(Retrying());
  OnDriveZeroTimer(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(Says(dialogs.messages[0].text)) << dialogs.messages[0].text;
  EXPECT_EQ(dialogs.messages[0].text.rfind("DaqX Error : 5", 0), 0u) << "the driver's failure is not named";
  EXPECT_EQ(guard.beforeBoxes, 1);
  SetSimulatedFailures("");
  OnDriveZeroTimer(ctx);
  EXPECT_EQ(Registers().back(), "REG24 0 0 0");
  OnDriveZeroTimer(ctx);
  EXPECT_FALSE(Retrying());
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A port that answers and refuses in turns: one box stands at a time. Behind the box that says
// the drive may still be on, a refusal after the card took the zero is that box's own; behind
// the box that says the card took it late (no longer true), it is said once that box has closed.
// After the box, a refusal is said again.
TEST_F(DriveZeroTest, ARefusalInTurnsIsSaidByOneBoxAtATime) {
  const auto inTurns = [&](int turns) {
    for (int turn = 0; turn < turns; ++turn) {
      SetSimulatedFailures("");
      OnDriveZeroTimer(ctx);  // taken
      ASSERT_FALSE(Board.DriveZeroOwed);
      SetSimulatedFailures("daqIOWrite@0:5");
      ZeroDrive(ctx);  // refused: the program's next zero
      OnDriveZeroTimer(ctx);
    }
  };
  struct Case {
    const char* label;
    bool takenBeforeTheBox;  // the first refusal was cured before a box said it
    std::size_t boxesBehindIt;
  };
  for (const Case c : {Case{"may be on", false, 0}, Case{"taken late", true, 1}}) {
    SCOPED_TRACE(c.label);
    dialogs.messages.clear();
    SetSimulatedFailures("daqIOWrite@0:5");
    ZeroDrive(ctx);
    if (c.takenBeforeTheBox) {
      SetSimulatedFailures("");
      ZeroDrive(ctx);
    }
    bool first = true;
    std::size_t boxesBefore = 0;
    dialogs.onMessage = [&](const ShownMessageBox&) {
      if (!first) return;
      first = false;
      inTurns(3);
      boxesBefore = dialogs.messages.size();
    };
    OnDriveZeroTimer(ctx);
    dialogs.onMessage = nullptr;
    ASSERT_GE(dialogs.messages.size(), 1u);
    EXPECT_EQ(boxesBefore, 1u) << "a box stood behind the box";
    EXPECT_TRUE(Board.DriveZeroOwed);
    OnDriveZeroTimer(ctx);
    EXPECT_EQ(dialogs.messages.size(), 1 + c.boxesBehindIt) << "said once the box closed, or not";
    OnDriveZeroTimer(ctx);  // a steady refusal is not said again
    EXPECT_EQ(dialogs.messages.size(), 1 + c.boxesBehindIt);
    inTurns(1);  // after the box: said again
    ASSERT_EQ(dialogs.messages.size(), 2 + c.boxesBehindIt);
    EXPECT_TRUE(Says(dialogs.messages.back().text)) << dialogs.messages.back().text;
    SetSimulatedFailures("");
    OnDriveZeroTimer(ctx);
    OnDriveZeroTimer(ctx);
    ASSERT_FALSE(Retrying());
  }
}

// The drive-0 step at an end, sent three times at most: a refusal leaves the trace before the
// zero is sent again, and the trace goes once the card takes it; a trace an earlier end left is
// not this end's to remove.
TEST_F(DriveZeroTest, AnEndLeavesItsTraceAtTheFirstRefusalAndRemovesItOnceTheZeroIsTaken) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qor8-end-trace-" + std::to_string(::getpid()));
  const std::string path = (folder / "Qor8RefusedEnd.trace").string();
  const RefusedEndTrace trace(path, "Qor8Tam", "DaqBoard1K0"), earlier(path, "Qor8Mok", "DaqBoard1K0");
  struct Case {
    const char* label;
    const char* fails;  // DAQX_SIM_FAIL from the end on
    bool earlierTrace;
    bool taken;
    const char* traceLeft;  // the program the trace names after the end, or none
  };
  const Case cases[] = {
      {"taken at once", "", false, true, nullptr},
      {"refused once", "daqIOWrite@0:5:1", false, true, nullptr},
      {"refused every time", "daqIOWrite@0:5", false, false, "Qor8Tam"},
      {"an earlier end's trace, refused once", "daqIOWrite@0:5:1", true, true, "Qor8Mok"},
      {"an earlier end's trace, refused every time", "daqIOWrite@0:5", true, false, "Qor8Mok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(path);
    if (c.earlierTrace) ASSERT_TRUE(earlier.Leave());
    const auto zerosTaken = [&] {
      const std::vector<std::string> registers = Registers();
      return std::count(registers.begin(), registers.end(), "REG24 0 0 0");
    };
    const auto zerosBefore = zerosTaken();
    SetSimulatedFailures(c.fails);
    EXPECT_EQ(ZeroDriveAtEnd(ctx, trace, 3), c.taken);
    EXPECT_EQ(zerosTaken() - zerosBefore, c.taken ? 1 : 0);
    const auto text = RefusedEndTrace::Take(path, LaunchRest::kTaken);
    EXPECT_EQ(text.has_value(), c.traceLeft != nullptr);
    if (text && c.traceLeft) EXPECT_NE(text->find(c.traceLeft), std::string::npos) << *text;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qor8
