/*
 * Checks how opening the cards ends, judged by the boxes shown, the handles, DemoMode and the menu
 * refreshes. Some tests call OpenBoards or RestCardsAtLaunch directly; others go through
 * StartHardware, which sets constants, gains and scales before it opens a card. Each test picks
 * its simulated cards or library first, because that decides how the open calls answer.
 */
#include "board/open_boards.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_support.h"
#include "board/daq_calls.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::SimScenario;

constexpr const char* kNotConnected = " Daq1000 installed, but not connected to computer or not turned on!";
constexpr const char* kSecondNotConnected =
    " Second Daq1000 installed, but not connected to computer or not turned on!";
constexpr const char* kNoHardware = " No hardware was detected. The Software has been put in the Demo Mode";

class OpenBoardsTest : public BoardTest {};

TEST_F(OpenBoardsTest, CardsThatAnswerOrNot) {
  struct Case {
    int cards;
    float channelSetting;
    const char* box;  // nullptr: none
    float demo;
    int board, master, slave;
  };
  const Case cases[] = {
      {0, 1, kNotConnected, 1, -1, -1, 99},
      {0, 2, kNotConnected, 1, -1, -1, 99},
      {1, 1, nullptr, 0, 0, 0, 99},  // 8 channels: the second card is never opened
      {1, 2, kSecondNotConnected, 1, 0, 0, -1},
      {2, 2, nullptr, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.cards) + " cards, setting " + std::to_string(c.channelSetting);
    UseSim({.cards = c.cards, .fail = {}});
    dialogs.messages.clear();
    // OpenBoards turns demo mode on but never off, so the previous row's 1 would carry over.
    DemoMode = 0.0f;
    // 99 marks a handle nobody wrote: it survives unless the setting is 2 and the first card
    // answered. With one card and setting 2 it becomes -1, while the master keeps handle 0.
    Board.SlaveHandle = 99;
    Params(120) = c.channelSetting;
    OpenBoards(ctx);
    if (c.box) {
      ASSERT_EQ(dialogs.messages.size(), 1u) << label;
      EXPECT_EQ(dialogs.messages[0].text, c.box) << label;
      EXPECT_EQ(dialogs.messages[0].title, "Install Error");
    } else {
      EXPECT_TRUE(dialogs.messages.empty()) << label;
    }
    EXPECT_EQ(DemoMode, c.demo) << label;
    EXPECT_EQ(Board.BoardHandle, c.board) << label;
    EXPECT_EQ(Board.MasterHandle, c.master) << label;
    EXPECT_EQ(Board.SlaveHandle, c.slave) << label;
    // A card that does not answer leaves the menus alone; the path for a raised error refreshes
    // them.
    EXPECT_TRUE(window.menus.empty()) << label;
  }
}

// What a launch's rest came to: taken by every card that answers, refused when a card fails a
// write of its drive register (the second card's refusal counts too), none when no card answers.
TEST_F(OpenBoardsTest, TheLaunchsRestSaysWhetherTheCardsTookTheZero) {
  struct Case {
    int cards;
    const char* fail;
    LaunchRest rest;
  };
  // The first card decides between none and taken, and the second can only turn taken into
  // refused. So one card of two names still gives kTaken, and a refusal on card 1 alone gives
  // kRefused.
  const Case cases[] = {
      {2, "", LaunchRest::kTaken},
      {1, "", LaunchRest::kTaken},
      {0, "", LaunchRest::kNoCard},
      {2, "daqIOWrite@0:99", LaunchRest::kRefused},
      {2, "daqIOWrite@1:99", LaunchRest::kRefused},
      {1, "daqIOWrite:99:30", LaunchRest::kRefused},  // one write in the middle of the register
  };
  for (const Case& c : cases) {
    UseSim({.cards = c.cards, .fail = c.fail});
    Board.CardsRested = LaunchRest::kNotRested;
    // Starts with raising on because the rest switches it to 0 for its own calls; starting from 0
    // could not show that the mode is restored.
    Board.DaqErrorRaise = kErrBoard;
    RestCardsAtLaunch(ctx);
    const std::string label = std::to_string(c.cards) + " cards, fail \"" + c.fail + "\"";
    EXPECT_EQ(Board.CardsRested, c.rest) << label;
    EXPECT_EQ(Board.DaqErrorRaise, kErrBoard) << label;  // the error mode given back
    EXPECT_TRUE(dialogs.messages.empty()) << label;
  }
}

TEST_F(OpenBoardsTest, NoDriverGivesDemoModeWithEightChannels) {
  // The load fails with a raised error, not a handle of -1, which leads to the catch in
  // OpenBoards.
  UseLibrary("/nonexistent/libdaqx.so");
  StartHardware(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kNoHardware);
  EXPECT_EQ(dialogs.messages[0].title, "Install Error");
  EXPECT_EQ(DemoMode, 1.0f);
  EXPECT_EQ(Board.EightChannelFlag, 1);
  ASSERT_FALSE(window.menus.empty());  // last refreshed by OpenBoards
  EXPECT_EQ(window.menus.back().eightChannelFlag, 1);
}

TEST_F(OpenBoardsTest, AFailingReopenWithRaisingOnTakesTheNoHardwarePath) {
  UseSim({.cards = 0, .fail = {}});
  // With raising on, the open that finds no card raises instead of returning -1, so the box
  // differs from the one for the same zero cards above.
  SetDaqErrorMode(Board, -1, kErrBoard);
  OpenBoards(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kNoHardware);
  EXPECT_EQ(DemoMode, 1.0f);
}

TEST_F(OpenBoardsTest, ReopeningAnOpenCardWorks) {
  UseSim({.cards = 1, .fail = {}});
  StartHardware(ctx);
  // Nothing closes the card between the two starts, and the second must still get handle 0.
  StartHardware(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(DemoMode, 0.0f);
  EXPECT_EQ(Board.MasterHandle, 0);
}

TEST_F(OpenBoardsTest, DemoModeAlreadyOnSetsConstantsButOpensNothing) {
  UseSim();
  DemoMode = 1.0f;
  window.checks[std::string(kMnuTestDemo)] = true;
  Board.ExpectedPeakLevel = 1.0f;
  StartHardware(ctx);
  // Demo mode stops the start-up after the gains and scales, before any driver call.
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Board.SampleRate, 5120.0f);
  EXPECT_EQ(Board.GainCodes(0), 4);
  EXPECT_EQ(Board.ChannelScale(1), 16.0f * 13.108f * 10.0f);
  ASSERT_EQ(window.menus.size(), 1u);  // the settings' channel count, shown first
  EXPECT_TRUE(window.Checked(kMnuTestDemo));
}

TEST_F(OpenBoardsTest, OtherInterfaceOnlyClearsTheDemoMarkAndShowsTheMenus) {
  UseSim();
  Params(65) = 0.0f;
  // Set beforehand so that clearing it shows; DemoMode is 0 here, unlike in the test above, where
  // the mark stays.
  window.checks[std::string(kMnuTestDemo)] = true;
  StartHardware(ctx);
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(window.Checked(kMnuTestDemo));
  EXPECT_EQ(window.menus.size(), 1u);
  EXPECT_EQ(Board.SampleRate, 0.0f);
}

}  // namespace
}  // namespace qor8
