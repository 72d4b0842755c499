/*
 * Exercises the card's port routines on a simulated board and checks the raw port-A writes, the
 * register latches the simulator reports and the values kept in Board and Params. Cards are opened
 * first, because the drive, current-source and filter routines return early in demo mode. A latch
 * line gives register, card handle and value, and for REG24 the low half before the high one.
 * Tests of a write cut part way script the failure and set Board.DaqErrorRaise, so that it reaches
 * the caller as an exception.
 */
#include "board/outboard_ports.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "board/card_use.h"
#include "board/drive_safety.h"
#include "board/open_boards.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::SimScenario;

// The port-A writes of a 24-bit transfer of `bits`, bit 23 first.
std::vector<int> Transfer24(unsigned bits) {
  std::vector<int> writes{0};
  for (int i = 23; i >= 0; --i) {
    const int d = ((bits >> i) & 1u) ? 2 : 0;
    // Three writes a bit: the data, the same data with clock bit 1 added, then both low. With the
    // leading 0 and the closing 16 that is 24 x 3 + 2 = 74 writes.
    writes.insert(writes.end(), {d, d + 1, 0});
  }
  writes.push_back(16);
  return writes;
}

class OutboardPortsTest : public BoardTest {
 protected:
  // A fatal assertion in a helper leaves the helper, not the calling test. It is here because in
  // demo mode the sends would return without writing.
  void OpenCards(int channelSetting = 1) {
    UseSim();
    Params(120) = static_cast<float>(channelSetting);
    OpenBoards(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
  }
};

TEST_F(OutboardPortsTest, DriveLevelOf1000Latches4000InTheLowTwelveBits) {
  OpenCards();
  SendDriveLevel(ctx, 1000, 1.0f);
  // 4 x 1000 = 4000 goes into bits 0-11. With Sine-On-Random unchecked the ratio of 1 is not used
  // and the upper half stays 0.
  EXPECT_EQ(PortAWrites(), Transfer24(4000));
  EXPECT_EQ(PortAWrites().size(), 74u);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG24 0 4000 0"}));
  EXPECT_EQ(Board.DacWordA, 4000);
  EXPECT_EQ(Board.DacWordB, 0);
}

TEST_F(OutboardPortsTest, TwelveBitWordsSaturate) {
  OpenCards();
  // 4096 exceeds 4095, the sum of the twelve weights, so all bits are sent; -1 is below each
  // weight, so none is.
  WriteSerial24(ctx, 0, 4096, -1);
  WriteSerial24(ctx, 0, -5, 5000);
  WriteSerial24(ctx, 0, 123, 4095);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG24 0 4095 0", "REG24 0 0 4095", "REG24 0 123 4095"}));
}

TEST_F(OutboardPortsTest, SineOnRandomShareIsClampedToTheRegister) {
  struct Case {
    float ratio;
    std::int16_t wordB;
  };
  // The share is taken from word A, 4000: 0.3333 gives 1333.2, stored as 1333; 20 gives 80000,
  // held at 4095; -1 gives -4000, held at 0.
  const Case cases[] = {{0.5f, 2000}, {0.3333f, 1333}, {20.0f, 4095}, {-1.0f, 0}};
  OpenCards();
  window.checks[std::string(kMnuTestControlSOR)] = true;
  for (const Case& c : cases) {
    SendDriveLevel(ctx, 1000, c.ratio);
    EXPECT_EQ(Board.DacWordB, c.wordB) << c.ratio;
    EXPECT_EQ(Registers().back(), "REG24 0 4000 " + std::to_string(c.wordB)) << c.ratio;
  }
}

TEST_F(OutboardPortsTest, DriveWordSaturatesInsteadOfFailing) {
  OpenCards();
  // 1023 is the last level that fits, 4 x 1023 = 4092; 1024 would need 4096, one more than the
  // register holds. 32767 x 4 is worked out in int, so it cannot wrap before the clamp.
  const struct {
    std::int16_t level;
    std::int16_t wordA;
  } cases[] = {{1000, 4000}, {1023, 4092}, {1024, 4095}, {32767, 4095}, {-5, 0}};
  for (const auto& c : cases) {
    SendDriveLevel(ctx, c.level, 1.0f);
    EXPECT_EQ(Board.DacWordA, c.wordA) << c.level;
    EXPECT_EQ(Registers().back(), "REG24 0 " + std::to_string(c.wordA) + " 0") << c.level;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OutboardPortsTest, EightBitRegisterWritesAndLatches) {
  OpenCards();
  WriteSerial8(ctx, 0, 0);
  std::vector<int> expected{16};
  // A zero bit is 16, then 24 with the 8-bit clock added, then 16 again. Idle stays high
  // throughout, unlike in the 24-bit transfer.
  for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {16, 24, 16});
  EXPECT_EQ(PortAWrites(), expected);
  WriteSerial8(ctx, 0, 0xA5);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG8 0 0", "REG8 0 165"}));
}

// The card's current-source register is a plain shift register: a write cut part way leaves the
// bits shifted in so far, the record of it unknown, and the next whole write latches exactly its
// value.
TEST_F(OutboardPortsTest, AWriteCutPartWayLeavesTheNextWholeWriteExact) {
  OpenCards();
  WriteSerial8(ctx, 0, 0xFF);
  Board.DaqErrorRaise = kErrBoard;
  // One idle write comes first and each bit takes three, so the third bit's writes are 8 to 10 and
  // its clock is the ninth.
  testing::SetSimulatedFailures("daqIOWrite@0:5:9");  // the third bit's clock: two bits are in
  EXPECT_THROW(WriteSerial8(ctx, 0, 1), RunTimeError);
  // -1 can equal no register byte (0-255), so HoldsCurrentSources answers false until a whole
  // write succeeds.
  EXPECT_EQ(Board.MasterCurrentSources, -1);
  testing::SetSimulatedFailures("");
  WriteSerial8(ctx, 0, 1);
  WriteSerial8(ctx, 0, 7);
  // The 252 is the cut write: two zeros shifted in behind 0xFF leave 11111100. Eight further bits
  // push all of that out, so 1 latches exactly.
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG8 0 255", "REG8 0 252", "REG8 0 1", "REG8 0 7"}));
  EXPECT_EQ(Board.MasterCurrentSources, 7);
}

TEST_F(OutboardPortsTest, SixteenBitWordGoesBitZeroFirstAndKeepsTheRemainder) {
  OpenCards();
  float word = 1000.5f;  // bits 3, 5, 6, 7, 8, 9
  WriteSerial16(ctx, 0, word);
  EXPECT_EQ(word, 0.5f);
  const std::vector<int> writes = PortAWrites();
  ASSERT_EQ(writes.size(), 50u);
  // Bits 0 to 2 of 1000 are 0 and send 16, 17, 16 each; bit 3 is the first one set and sends 18,
  // 19, 16.
  EXPECT_EQ(std::vector<int>(writes.begin(), writes.begin() + 12),
            (std::vector<int>{16, 17, 16, 16, 17, 16, 16, 17, 16, 18, 19, 16}));
  // The load strobe, idle 16 plus 32, then back to idle.
  EXPECT_EQ(std::vector<int>(writes.end() - 2, writes.end()), (std::vector<int>{48, 16}));
  float big = 70000.0f;
  WriteSerial16(ctx, 0, big);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG16 0 1000", "REG16 0 65535"}));
  // Above full scale all sixteen weights are taken off, leaving 70000 - 65535 = 4465 in the
  // caller's word.
  EXPECT_EQ(big, 70000.0f - 65535.0f);
}

TEST_F(OutboardPortsTest, FilterCodeFollowsTheFrequencyRangeOnEachCard) {
  struct Case {
    float range;
    int code;
  };
  // The order matters: range 9 matches no branch, so it keeps the 4 set by the case before it.
  const Case cases[] = {{0, 7}, {1, 7}, {2, 6}, {3, 5}, {4, 4}, {9, 4}};  // 9: code unchanged
  OpenCards(2);
  Board.SlaveBoardFlag = 1;
  for (const Case& c : cases) {
    Params(6) = c.range;
    SetFilterRange(ctx);
    EXPECT_EQ(Board.PortBValue, c.code) << c.range;
    const auto log = Log();
    EXPECT_EQ(log[log.size() - 2], "daqIOWrite 0 1 1 0 1 " + std::to_string(c.code));
    EXPECT_EQ(log[log.size() - 1], "daqIOWrite 1 1 1 0 1 " + std::to_string(c.code));
  }
  EXPECT_EQ(Board.BoardHandle, Board.MasterHandle);
}

TEST_F(OutboardPortsTest, CurrentSourcesPackOneBytePerCard) {
  OpenCards(2);
  Board.SlaveBoardFlag = 1;
  Params(11) = 2.0f;               // channel 1 on
  Params(78) = 0.0f;               // unset: read as off and stored back as 1
  for (int p = 111; p <= 118; ++p) Params(p) = 2.0f;  // channels 9-16 on
  SetCurrentSources(ctx);
  EXPECT_EQ(Params(78), 1.0f);
  // Each setting less 1 is weighted by its channel's place on the card: channel 1 alone gives 1,
  // channels 9-16 give 1 + 2 + ... + 128 = 255.
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG8 0 1", "REG8 1 255"}));
  EXPECT_EQ(Board.BoardHandle, Board.MasterHandle);
}

// A guard that notes the current-source registers latched when it is asked to stop a test.
class SwitchGuard : public BoardErrorGuard {
 public:
  explicit SwitchGuard(std::function<std::size_t()> latched) : latched_(std::move(latched)) {}
  void BeforeBoardErrorBox() override {}
  // Noting the count of latches at the moment of the call shows whether the guard ran before or
  // after the registers changed.
  void BeforeCurrentSourceSwitch() override { latchedWhenAsked.push_back(latched_()); }
  std::vector<std::size_t> latchedWhenAsked;

 private:
  std::function<std::size_t()> latched_;
};

TEST_F(OutboardPortsTest, OnlyASwitchOnACardAsksTheGuardAndBeforeItIsLatched) {
  OpenCards(2);
  Board.SlaveBoardFlag = 1;
  SwitchGuard guard([this] { return Registers().size(); });
  ctx.errorGuard = &guard;
  SetCurrentSources(ctx);  // what the cards held was not known
  SetCurrentSources(ctx);  // the same again: nothing switches
  Params(41) = 2.0f;       // channel 3 on
  SetCurrentSources(ctx);
  Params(118) = 2.0f;      // channel 16 on, on the second card
  SetCurrentSources(ctx);
  // Each call latches both cards, two registers, even when nothing switches. The guard is
  // therefore asked at 0, not at 2, then at 4 and 6, and the total is 8.
  EXPECT_EQ(guard.latchedWhenAsked, (std::vector<std::size_t>{0, 4, 6}));
  EXPECT_EQ(Registers().size(), 8u);
}

// 16 channels chosen with one card open: only the card that is open is written.
TEST_F(OutboardPortsTest, CurrentSourcesGoOnlyToTheCardsOpen) {
  UseSim({.cards = 1});
  OpenBoards(ctx);
  ASSERT_EQ(DemoMode, 0.0f);
  Board.SlaveBoardFlag = 1;
  // With raising on, a failed write to a card that is not open would throw here instead of passing
  // unnoticed.
  Board.DaqErrorRaise = kErrBoard;
  Params(11) = 2.0f;
  SetCurrentSources(ctx);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG8 0 1"}));
  for (const std::string& line : Log()) EXPECT_NE(line.rfind("daqIOWrite -1", 0), 0u) << line;
}

// The gate of a start: cards not set up refuse it with one box; a register whose write was cut
// is written whole before the start goes on, once.
TEST_F(OutboardPortsTest, AStartFindsTheCardsSetUpAndTheirCurrentSourcesWrittenWhole) {
  OpenCards(2);
  Board.SlaveBoardFlag = 1;
  Params(65) = 1.0f;
  Params(11) = 2.0f;
  EXPECT_EQ(ReadyToDrive(ctx), DriveReadiness::kRefused);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kCardNotSetUpText);
  EXPECT_TRUE(Registers().empty());

  Board.CardsSetUp = true;
  SetCurrentSources(ctx);
  EXPECT_EQ(ReadyToDrive(ctx), DriveReadiness::kReady);
  Params(112) = 2.0f;  // channel 10 on, its write cut on the second card
  Board.DaqErrorRaise = kErrBoard;
  testing::SetSimulatedFailures("daqIOWrite@1:5:9");
  // The first card is written whole before the second card's write fails, so just the second
  // card's record becomes unknown.
  EXPECT_THROW(SetCurrentSources(ctx), RunTimeError);
  testing::SetSimulatedFailures("");
  const std::size_t before = Registers().size();
  EXPECT_EQ(ReadyToDrive(ctx), DriveReadiness::kSourcesRewritten);
  const std::vector<std::string> registers = Registers();
  // Channel 10 is the second on its card, bit 1, value 2. The first card still holds its byte and
  // is not written again.
  EXPECT_EQ(std::vector<std::string>(registers.begin() + static_cast<long>(before), registers.end()),
            (std::vector<std::string>{"REG8 1 2"}));
  EXPECT_EQ(ReadyToDrive(ctx), DriveReadiness::kReady);
  EXPECT_EQ(dialogs.messages.size(), 1u);

  DemoMode = 1.0f;
  Board.CardsSetUp = false;
  EXPECT_EQ(ReadyToDrive(ctx), DriveReadiness::kReady) << "demo mode drives no card";
}

TEST_F(OutboardPortsTest, NothingReachesTheCardInDemoMode) {
  OpenCards();
  DemoMode = 1.0f;
  Params(78) = 0.0f;
  SendDriveLevel(ctx, 1000, 1.0f);
  SetCurrentSources(ctx);
  SetFilterRange(ctx);
  EXPECT_TRUE(PortAWrites().empty());
  // The demo-mode return comes before settings below 1 are stored back, so the 0 stays.
  EXPECT_EQ(Params(78), 0.0f);
}

TEST_F(OutboardPortsTest, AfterAFailingWriteOnTheSecondCardTheDriveStillGoesToTheFirst) {
  UseSim({.fail = "daqIOWrite:5:2"});
  Params(120) = 2.0f;
  OpenBoards(ctx);
  Board.SlaveBoardFlag = 1;
  Board.DaqErrorRaise = kErrBoard;
  // The filter code goes to the first card, then fails on the second. The drive must not follow
  // the card last addressed: 4 x 100 = 400 and the closing 0 both latch on card 0.
  EXPECT_THROW(SetFilterRange(ctx), RunTimeError);
  SendDriveLevel(ctx, 100, 0.0f);
  ZeroDrive(ctx);
  EXPECT_EQ(Registers(), (std::vector<std::string>{"REG24 0 400 0", "REG24 0 0 0"}));
}

}  // namespace
}  // namespace qor8
