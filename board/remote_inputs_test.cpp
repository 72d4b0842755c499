#include "board/remote_inputs.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::SetSimulatedFailures;
using testing::SetSimulatedPortC;
using qor8::testing::PrintTo;

constexpr int kStartBit = 4;          // a start input (active low)
constexpr int kNoneHeld = 0xFF;
constexpr int kStartHeld = 0xFF & ~kStartBit;
constexpr int kAbortHeld = 0xFF & ~2;
constexpr int kStartAndAbortHeld = kStartHeld & ~2;

// The simulated card, a card open, and the polls of a program that reads port C on it.
class RemoteInputsFixture : public BoardTest {
 protected:
  void SetUp() override {
    UseSim();
    Params(120) = 1;
    OpenBoards(ctx);
    ASSERT_EQ(DemoMode, 0.0f);
  }
  void TearDown() override {
    SetSimulatedFailures("");
    SetSimulatedPortC(kNoneHeld);
  }

  // A poll once the operator has taken up the card.
  std::optional<std::int16_t> Poll(int portC) {
    SetSimulatedPortC(portC);
    return PolledRemoteInputs(ctx, true, false, failing, presses);
  }
  // A read of port C for the stops alone, between two polls.
  std::optional<std::int16_t> Stops(int portC) {
    SetSimulatedPortC(portC);
    return PolledRemoteStops(ctx, true, false, failing, presses);
  }
  // A poll whose read fails, `portC` held meanwhile.
  std::optional<std::int16_t> FailedPoll(int portC) {
    SetSimulatedFailures("daqIORead:9");
    const std::optional<std::int16_t> read = Poll(portC);
    SetSimulatedFailures("");
    return read;
  }

  StartPresses presses{kStartBit};
  bool failing = false;
};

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

class RemoteInputsTest : public RemoteInputsFixture, public ::testing::WithParamInterface<LaunchCase> {
 protected:
  void Launch(int portC) {
    const LaunchCase& c = GetParam();
    SetSimulatedPortC(portC);
    const int handle = Board.BoardHandle;
    if (!c.cardOpen) Board.BoardHandle = -1;
    ReadStartsHeldAtLaunch(ctx, c.pciCard, c.demo, presses);
    Board.BoardHandle = handle;
  }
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
  ReadStartsHeldAtLaunch(ctx, true, false, presses);
  EXPECT_EQ(Poll(kStartHeld), std::optional<std::int16_t>(kStartHeld));
}

// A sequence of reads of port C, one a word of three letters: the read (P a poll, F a poll whose
// read fails, T a read for the stops alone between two polls), what the card holds and what the
// program reads ('-' nothing held, S the start, A the abort, B both).
struct PressCase {
  const char* name;
  char launch;  // what the card holds at the launch
  std::string reads;
};

// `word` repeated `times`, each after a blank.
std::string Times(int times, const std::string& word) {
  std::string words;
  for (int i = 0; i < times; ++i) words += " " + word;
  return words;
}

const PressCase kPressCases[] = {
    {"PressedOnePoll", '-', "PSS P--"},
    {"HeldManyPolls", '-', "PSS" + Times(20, "PS-")},
    {"ReleasedAndPressedAgain", '-', "PSS PS- P-- PSS PS-"},
    // A failed read is no reading: it releases nothing while the start is held, and takes no
    // press from the poll that reads next.
    {"FailedReadsWhileHeld", '-', "PSS FS- PS- F-- PS-"},
    {"FailedReadAtThePress", '-', "P-- FS- PSS"},
    {"FailedReadsThroughALaunchHeld", 'S', "FS- PS- F-- PS- P-- PSS"},
    // The stops' read between two polls leaves a press to the next poll, and a release it sees
    // counts.
    {"StopsReadLeavesThePress", '-', "TS- PSS TS- PS-"},
    {"StopsReadSeesTheRelease", '-', "PSS T-- PSS"},
    // An abort held acts at every read; a start held with it once.
    {"AbortHeldWithTheStart", '-', "PBB" + Times(5, "PBA") + Times(5, "TBA")},
};

// Port C (active low) for a letter of a PressCase.
int PortC(char held) {
  switch (held) {
    case 'S': return kStartHeld;
    case 'A': return kAbortHeld;
    case 'B': return kStartAndAbortHeld;
    default: return kNoneHeld;
  }
}

class StartPressesTest : public RemoteInputsFixture, public ::testing::WithParamInterface<PressCase> {
 protected:
  std::optional<std::int16_t> Read(char kind, int portC) {
    return kind == 'P' ? Poll(portC) : kind == 'T' ? Stops(portC) : FailedPoll(portC);
  }
};

// Each start acts once a press: at the first poll that sees it held, and again only once a read
// has shown it released.
TEST_P(StartPressesTest, AStartActsOncePerPress) {
  const PressCase& c = GetParam();
  SetSimulatedPortC(PortC(c.launch));
  ReadStartsHeldAtLaunch(ctx, true, false, presses);
  std::istringstream words(c.reads);
  std::string word;
  for (int i = 0; words >> word; ++i) {
    ASSERT_EQ(word.size(), 3u) << word;
    EXPECT_EQ(Read(word[0], PortC(word[1])), std::optional<std::int16_t>(PortC(word[2]))) << "read " << i << ": " << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Launches, RemoteInputsTest, ::testing::ValuesIn(kLaunches), testing::CaseName{});
INSTANTIATE_TEST_SUITE_P(Presses, StartPressesTest, ::testing::ValuesIn(kPressCases), testing::CaseName{});

}  // namespace
}  // namespace qor8
