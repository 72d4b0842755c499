/*
 * Checks the set-up of a card by the log of driver calls it leaves on a simulated one. Small
 * helpers build the expected lines for the opening, the outputs and the input, and Join puts them
 * in order, so a test compares the whole sequence at once. Port-A writes are taken out of that
 * sequence and checked by their number and by the registers they load. Other tests make single
 * steps fail, re-arm the input at another rate, run in demo mode and refill the buffers.
 */
#include "board/acquisition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "board/daq_calls.h"
#include "board/open_boards.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::Fields;
using testing::SimScenario;
using Lines = std::vector<std::string>;

// The continuous set-up of one output. `mask` ends the buffer line and differs between the
// channels: InitBoardCalls passes 1 for channel 0 and 3 for channel 1.
Lines OutputChannel(const std::string& c, const std::string& ch, const std::string& mask) {
  return {"daqDacSetOutputMode " + c + " 0 " + ch + " 2",
          "daqDacWaveSetTrig " + c + " 0 " + ch + " 2 0",
          "daqDacWaveSetClockSource " + c + " 0 " + ch + " 2",
          "daqDacWaveSetFreq " + c + " 0 " + ch + " 5120",
          "daqDacWaveSetMode " + c + " 0 " + ch + " 2 0",
          "daqDacWaveSetBuffer " + c + " 0 " + ch + " buffer 32768 " + mask,
          "daqDacWaveSetUserWave " + c + " 0 " + ch};
}

// `firstGain` is the gain of the first scanned channel and stands in both trigger lines, start and
// stop. The order is relied on elsewhere: the re-arm test replaces the rate line by its index, 6.
Lines InputSetUp(const std::string& c, const std::string& gains, const std::string& firstGain) {
  return {"daqAdcSetAcq " + c + " 2 0 4096",
          "daqAdcSetScan " + c + " 0,1,2,3,4,5,6,7 " + gains + " 6,6,6,6,6,6,6,6 8",
          "daqAdcSetClockSource " + c + " 0",
          "daqAdcTransferSetBuffer " + c + " buffer 4096 27",
          "daqSetTriggerEvent " + c + " 0 0 0 " + firstGain + " 6 0 0 0 0",
          "daqSetTriggerEvent " + c + " 10 0 0 " + firstGain + " 6 0 0 0 1",
          "daqAdcSetFreq " + c + " 5120",
          "daqAdcTransferStart " + c,
          "daqAdcArm " + c};
}

// InitBoard's calls on card `c`, port-A writes left out.
Lines InitBoardCalls(const std::string& c, const std::string& gains, const std::string& firstGain) {
  Lines lines{"daqSetOption " + c + " 0 0 16385 199", "daqSetOption " + c + " 1 0 16385 3",
              "daqSetOption " + c + " 1 1 16387 1"};
  // Each output is set up in full before the next. Only then do both transfers start, and one arm
  // call serves the two.
  for (const Lines& part : {OutputChannel(c, "0", "1"), OutputChannel(c, "1", "3")}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  // 137 is 128 + 8 + 1: the mode-set bit of the 8255 and the input bits of both halves of port C,
  // which leaves A and B as outputs. It goes out before the 5 for port B.
  lines.insert(lines.end(), {"daqDacTransferStart " + c + " 0 0", "daqDacTransferStart " + c + " 0 1",
                             "daqDacWaveArm " + c + " 0", "daqIOGet8255Conf " + c + " 0 0 1 1 out",
                             "daqIOWrite " + c + " 1 3 0 1 137", "daqIOWrite " + c + " 1 1 0 1 5"});
  const Lines input = InputSetUp(c, gains, firstGain);
  lines.insert(lines.end(), input.begin(), input.end());
  return lines;
}

// A dash stands where a call takes no card handle.
Lines OpenCalls(const std::string& c, const std::string& name) {
  return {"daqSetDefaultErrorHandler - 0", "daqOpen " + c + " \"" + name + "\"", "daqGetLastError " + c + " out"};
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class AcquisitionTest : public BoardTest {};

TEST_F(AcquisitionTest, InitBoardOnOneCardMakesItsCallsInOrder) {
  UseSim({.cards = 1, .fail = {}});
  StartHardware(ctx);
  EXPECT_EQ(CallsWithoutPortA(),
            Join({OpenCalls("0", "DaqBoard1K0"), InitBoardCalls("0", "4,4,4,4,4,4,4,4", "4")}));
  EXPECT_EQ(PortAWrites().size(), 50u + 25u + 74u);
  EXPECT_EQ(Registers(), (Lines{"REG16 0 0", "REG8 0 0", "REG24 0 0 0"}));
  EXPECT_TRUE(dialogs.messages.empty());
  // Raising stays on after a set-up that succeeded.
  EXPECT_EQ(Board.DaqErrorRaise, kErrBoard);
  EXPECT_EQ(window.menus.size(), 1u);
}

TEST_F(AcquisitionTest, SecondCardScansWithTheGainsOfChannels9To16) {
  UseSim({.cards = 2, .fail = {}});
  Params(120) = 2.0f;
  Board.ExpectedPeakLevel = 10.0f;  // 10 mV/g on 1-8: code 4; 100 mV/g on 9-16: code 0
  // Ten times the sensitivity gives ten times the voltage at the same level, so the second card
  // needs another gain code. With equal codes, a set-up that took the first card's gains for both
  // would pass.
  for (int p = 101; p <= 108; ++p) Params(p) = 100.0f;
  StartHardware(ctx);
  // Both cards are opened before either is programmed.
  EXPECT_EQ(CallsWithoutPortA(),
            Join({OpenCalls("0", "DaqBoard1K0"), OpenCalls("1", "DaqBoard1K1"),
                  InitBoardCalls("0", "4,4,4,4,4,4,4,4", "4"), InitBoardCalls("1", "0,0,0,0,0,0,0,0", "0")}));
  EXPECT_EQ(Board.SlaveBoardFlag, 1);
  // After a set-up of two cards the current handle must be the first card's.
  EXPECT_EQ(Board.BoardHandle, Board.MasterHandle);
  EXPECT_TRUE(dialogs.messages.empty());
}

// The set-up ends at the failing call; the outputs it may have armed are disarmed and the drive of
// the card that drives set to 0 before the box, which names the set-up's failure.
TEST_F(AcquisitionTest, AFailingStepShowsOneBoxAndEndsTheSetUpWithTheOutputsDisarmed) {
  // The failures fall at a driver option, the arming of the outputs, a digital write and the
  // arming of the input, so the disarm is expected whether or not the outputs were armed by then.
  const std::string fails[] = {"daqSetOption:77:2", "daqDacWaveArm:78", "daqIOWrite:79:40", "daqAdcArm:80"};
  for (const std::string& fail : fails) {
    dialogs.messages.clear();
    UseSim({.cards = 1, .fail = fail});
    const std::string routine = fail.substr(0, fail.find(':'));
    // The code is cut out as two characters, so an entry needs a two-digit code:
    // "daqIOWrite:79:40" gives daqIOWrite and 79.
    const std::string code = fail.substr(fail.find(':') + 1, 2);
    StartHardware(ctx);
    ASSERT_EQ(dialogs.messages.size(), 1u) << fail;
    EXPECT_EQ(dialogs.messages[0].text, "DaqX Error : " + code + "\ndriver failure (simulated card, code " + code + ")");
    EXPECT_EQ(dialogs.messages[0].title, "Error!");
    const Lines calls = CallsWithoutPortA();
    // The checks below index back three lines: the failing call, the disarm, then the look-up of
    // the error text.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Fields(calls[calls.size() - 3])[0], routine) << fail;  // nothing after the failing call
    EXPECT_EQ(calls[calls.size() - 2], "daqDacWaveDisarm 0 0") << fail;  // but the disarm
    EXPECT_EQ(calls.back(), "daqFormatError - " + code + " out");
    EXPECT_EQ(Registers().back(), "REG24 0 0 0") << fail;  // and the drive-0 step
    EXPECT_FALSE(Board.CardsSetUp);
    EXPECT_EQ(DemoMode, 0.0f);
  }
}

// The re-arm sets the input up again and lets both outputs play at the new scan rate, so a
// drive line and the analysis line of the same number lie at one frequency in every range.
TEST_F(AcquisitionTest, RearmRepeatsTheInputSetUpWithTheOutputsAtTheScanRate) {
  UseSim({.cards = 1, .fail = {}});
  StartHardware(ctx);
  // The log also holds the first set-up, so its length is kept to cut that part off below.
  const std::size_t before = CallsWithoutPortA().size();
  Board.SampleRate = 10240.0f;
  // Stopping and disarming are the caller's part; these two calls therefore head the expected
  // lines.
  DaqAdcTransferStopChecked(Board, Board.BoardHandle);
  DaqAdcDisarmChecked(Board, Board.BoardHandle);
  RearmAcquisition(ctx, Board.MasterHandle);
  const Lines calls = CallsWithoutPortA();
  Lines expected = InputSetUp("0", "4,4,4,4,4,4,4,4", "4");
  // Replaced before the four lines go in front, which moves this one from index 6 to 10.
  expected[6] = "daqAdcSetFreq 0 10240";
  expected.insert(expected.begin(), {"daqAdcTransferStop 0", "daqAdcDisarm 0", "daqDacWaveSetFreq 0 0 0 10240",
                                     "daqDacWaveSetFreq 0 0 1 10240"});
  EXPECT_EQ(Lines(calls.begin() + static_cast<long>(before), calls.end()), expected);
  EXPECT_EQ(Board.DacFrequency, 10240.0f);
}

TEST_F(AcquisitionTest, DemoModeMakesNoCallAndLeavesTheErrorMode) {
  // The simulated card is in place so that a stray driver call would show in the log.
  UseSim();
  DemoMode = 1.0f;
  ConfigureAcquisition(ctx);
  InitBoard(ctx, 0);
  RearmAcquisition(ctx, 0);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Board.DaqErrorRaise, 0);
}

TEST_F(AcquisitionTest, ConfigureRefillsTheBuffersInPlace) {
  ConfigureAcquisition(ctx);
  // The driver is handed pointers to these buffers, so a refill must keep their addresses.
  const std::int16_t* output = &Board.OutputBuffer(0);
  const std::int16_t* input = &Board.AdcBuffer(0);
  Board.OutputBuffer(100) = 5;
  Board.AdcBuffer(7) = 9;
  Board.GainCodes(12) = 3;
  Board.DacWordA = 4000;
  Board.DacWordB = 1000;
  ConfigureAcquisition(ctx);
  EXPECT_EQ(&Board.OutputBuffer(0), output);
  EXPECT_EQ(&Board.AdcBuffer(0), input);
  EXPECT_EQ(Board.OutputBuffer(100), 32767);
  // The bounds are inclusive: index 32768 is one past the 32768 words that are played, and it is
  // filled too.
  EXPECT_EQ(Board.OutputBuffer(32768), 32767);
  EXPECT_EQ(Board.AdcBuffer(7), 0);
  EXPECT_EQ(Board.GainCodes(12), 0);
  EXPECT_EQ(Board.DacWordA, 0);
  EXPECT_EQ(Board.DacWordB, 0);
  EXPECT_EQ(Board.ChannelList(8), 8);
  EXPECT_EQ(Board.ScanFlags(8), 6);
  EXPECT_EQ(Board.ChannelScale(0), 1000.0f);
  EXPECT_EQ(Params(16), 0.0f) << "a setting of the program was written";
  EXPECT_EQ(Board.SampleRate, 5120.0f);
  AcquisitionSettings tooLong = kRandomAcquisition;
  // 40000 words exceed the fixed output buffer. No card step is involved, so the error reaches the
  // caller as an exception and not as a box.
  tooLong.OutputLength = 40000;
  EXPECT_THROW(ConfigureAcquisition(ctx, tooLong), RunTimeError);
}

}  // namespace
}  // namespace qor8
