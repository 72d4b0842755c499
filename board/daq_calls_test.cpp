/*
 * Exercises the driver call layer against a simulated driver that can be told to fail a named
 * routine with a chosen code. The tests cover both error modes, failed opens and reads, a library
 * or routine that is not there, and the way ReportBoardError and RunBoardStepOnce turn these
 * failures into message boxes. The fixture's `dialogs` collects the boxes, so the tests count and
 * read them.
 */
#include "board/daq_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_error.h"
#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::SimScenario;

TEST(TextUpToZero, CutsAtTheFirstZeroOrTakesAllBytes) {
  // As long as the driver's text buffer and without a zero in it, so only the size ends the scan.
  std::string full(256, 'x');
  EXPECT_EQ(TextUpToZero(full.data(), full.size()), full);
  const char startsWithZero[4] = {'\0', 'a', 'b', 'c'};
  EXPECT_EQ(TextUpToZero(startsWithZero, 4), "");
  const char middle[7] = {'a', 'b', 'c', '\0', 'd', 'e', 'f'};
  EXPECT_EQ(TextUpToZero(middle, 7), "abc");
}

class DaqCallsTest : public BoardTest {};

TEST_F(DaqCallsTest, RaisingOffAFailingCallOnlyRecordsItsCode) {
  UseSim({.fail = "daqAdcArm:7"});
  OpenBoards(ctx);
  EXPECT_EQ(DaqAdcArmChecked(Board, Board.BoardHandle), 7);
  EXPECT_EQ(Board.DaqErrno, 7);
  EXPECT_TRUE(dialogs.messages.empty());
  // A later success sets DaqErrno back to 0, so it tells of the last checked call only.
  EXPECT_EQ(DaqAdcDisarmChecked(Board, Board.BoardHandle), 0);
  EXPECT_EQ(Board.DaqErrno, 0);
}

TEST_F(DaqCallsTest, RaisingOnAFailingCallRaisesTheModesNumber) {
  UseSim({.fail = "daqAdcArm:7"});
  OpenBoards(ctx);
  SetDaqErrorMode(Board, Board.BoardHandle, kErrBoard);
  try {
    DaqAdcArmChecked(Board, Board.BoardHandle);
    FAIL() << "no error raised";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), kErrBoard);
  }
  // The error carries the mode's number, not the driver's; the 7 is found only in DaqErrno.
  EXPECT_EQ(Board.DaqErrno, 7);
}

TEST_F(DaqCallsTest, ReadPortGivesPortCAndZeroAfterAFailedRead) {
  UseSim({.portC = 0xF6, .fail = "daqIORead:9:2"});
  OpenBoards(ctx);
  EXPECT_EQ(ReadPort(ctx, Board.MasterHandle, kPortC), 0xF6);
  // The second read fails with 9, and 0 comes back, not the 0xF6 of the read before.
  EXPECT_EQ(ReadPort(ctx, Board.MasterHandle, kPortC), 0);
  EXPECT_EQ(Board.DaqErrno, 9);
}

TEST_F(DaqCallsTest, OpenRecordsTheDriversErrorOfAnAbsentCard) {
  UseSim({.cards = 1, .fail = {}});
  EXPECT_EQ(DaqOpenChecked(Board, "DaqBoard1K1"), -1);
  EXPECT_NE(Board.DaqErrno, 0);
  // Handle 0 belongs to an open card; only a negative one means failure.
  EXPECT_EQ(DaqOpenChecked(Board, "DaqBoard1K0"), 0);
  EXPECT_EQ(Board.DaqErrno, 0);
  SetDaqErrorMode(Board, -1, kErrBoard);
  EXPECT_THROW(DaqOpenChecked(Board, "DaqBoard1K1"), RunTimeError);
}

TEST_F(DaqCallsTest, MissingLibraryOrRoutineIsNotADriverError) {
  // The first library cannot be loaded at all; the second loads but has no driver routines, so
  // each takes a different error number.
  for (const std::string& library : {std::string("/nonexistent/libdaqx.so"), std::string("libm.so.6")}) {
    BoardState fresh;
    UseLibrary(library);
    SetDaqErrorMode(fresh, -1, 0);  // raising off makes no difference
    ::testing::internal::CaptureStderr();
    try {
      DaqOpenChecked(fresh, "DaqBoard1K0");
      ADD_FAILURE() << library;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), library == "libm.so.6" ? kErrRoutineNotFound : kErrFileNotFound) << library;
    }
    // A library that cannot be loaded is named with the loader's reason.
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (library != "libm.so.6") {
      EXPECT_NE(said.find("The driver library /nonexistent/libdaqx.so could not be loaded: "),
                std::string::npos) << said;
      EXPECT_NE(said.find("No such file"), std::string::npos) << said;
    }
  }
}

TEST_F(DaqCallsTest, FormatDaqErrorGivesTheDriversText) {
  UseSim();
  std::string text;
  EXPECT_EQ(FormatDaqError(Board, 2, text), 0);
  EXPECT_EQ(text, "device not found (simulated card, code 2)");
  // Formatting code 2 leaves DaqErrno alone.
  EXPECT_EQ(Board.DaqErrno, 0);
}

TEST_F(DaqCallsTest, ReportBoardErrorShowsDriverOrProgramError) {
  UseSim();
  Board.DaqErrno = 4;
  ReportBoardError(ctx, RunTimeError(kErrBoard));
  // The error's own number picks the wording, so the 4 still in DaqErrno does not make this a
  // driver error.
  ReportBoardError(ctx, RunTimeError(kErrFileNotFound));  // DaqErrno still holds a driver code
  Board.DaqErrno = 0;
  // An error numbered 0 shows no box, which is why two messages are expected from three reports.
  ReportBoardError(ctx, RunTimeError(0, ""));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "DaqX Error : 4\ninvalid argument (simulated card, code 4)");
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  EXPECT_EQ(dialogs.messages[0].icon, Icon::None);
  EXPECT_EQ(dialogs.messages[1].text, "Program Error : 53\nFile not found");
}

TEST_F(DaqCallsTest, StreakShowsOneBoxPerRunOfFailingTicks) {
  bool failing = false;
  Board.DaqErrno = 3;
  UseLibrary("/nonexistent/libdaqx.so");  // the box cannot fetch the driver's text
  const auto fail = [] { throw RunTimeError(kErrBoard); };
  const auto pass = [] {};
  // The first failure shows a box and sets `failing`; the second is silent. The pass ends the run,
  // so the failure after it shows the second box.
  EXPECT_FALSE(RunBoardStepOnce(ctx, failing, fail));
  EXPECT_FALSE(RunBoardStepOnce(ctx, failing, fail));
  EXPECT_TRUE(RunBoardStepOnce(ctx, failing, pass));
  EXPECT_FALSE(RunBoardStepOnce(ctx, failing, fail));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "DaqX Error : 3\n");
}

}  // namespace
}  // namespace qor8
