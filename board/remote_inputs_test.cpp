#include "board/remote_inputs.h"

#include <gtest/gtest.h>

#include <optional>

#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::SetSimulatedPortC;
using qor8::testing::PrintTo;

constexpr int kStartBit = 4;          // a start input (active low)
constexpr int kNoneHeld = 0xFF;
constexpr int kStartHeld = 0xFF & ~kStartBit;
constexpr int kStartAndAbortHeld = kStartHeld & ~2;

// How the program was launched: the start-up's read of port C is made only on the PCI card, out
// of demo mode, with a card open.
struct LaunchCase {
  const char* name;
  bool pciCard;
  bool demo;
  bool cardOpen;
};

const LaunchCase kLaunches[] = {
    {"OnTheCard", true, false, true},
    {"InDemoMode", true, true, true},
    {"NoPciCardInterface", false, false, true},
    {"NoCardOpen", true, false, false},
};

class RemoteInputsTest : public BoardTest, public ::testing::WithParamInterface<LaunchCase> {
 protected:
  void SetUp() override {
    UseSim();
    Params(120) = 1;
    OpenBoards(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
  }
  void TearDown() override { SetSimulatedPortC(kNoneHeld); }

  void Launch(int portC) {
    const LaunchCase& c = GetParam();
    SetSimulatedPortC(portC);
    const int handle = Board.BoardHandle;
    if (!c.cardOpen) Board.BoardHandle = -1;
    ReadStartsHeldAtLaunch(ctx, c.pciCard, c.demo, launch);
    Board.BoardHandle = handle;
  }
  // A poll once the operator has taken up the card.
  std::optional<std::int16_t> Poll(int portC) {
    SetSimulatedPortC(portC);
    return PolledRemoteInputs(ctx, true, false, failing, launch);
  }

  StartsHeldAtLaunch launch{kStartBit};
  bool failing = false;
};

// A start input held through the launch, however the program was launched, starts nothing until
// it has been seen released; an abort held with it acts at once.
TEST_P(RemoteInputsTest, AStartHeldThroughTheLaunchActsOnlyOnceSeenReleased) {
  Launch(kStartAndAbortHeld);
  EXPECT_EQ(Poll(kStartAndAbortHeld), std::optional<std::int16_t>(kNoneHeld & ~2));
  EXPECT_EQ(Poll(kStartHeld), std::optional<std::int16_t>(kNoneHeld));
  EXPECT_EQ(Poll(kNoneHeld), std::optional<std::int16_t>(kNoneHeld));
  EXPECT_EQ(Poll(kStartHeld), std::optional<std::int16_t>(kStartHeld));
}

// A start pressed after a launch on the card acts at the first poll, however late it comes.
TEST_F(RemoteInputsTest, AStartPressedAfterALaunchOnTheCardActsAtTheFirstPoll) {
  SetSimulatedPortC(kNoneHeld);
  ReadStartsHeldAtLaunch(ctx, true, false, launch);
  EXPECT_EQ(Poll(kStartHeld), std::optional<std::int16_t>(kStartHeld));
}

INSTANTIATE_TEST_SUITE_P(Launches, RemoteInputsTest, ::testing::ValuesIn(kLaunches), testing::CaseName{});

}  // namespace
}  // namespace qor8
