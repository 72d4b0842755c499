/*
 * Checks block reads and disk recordings on a simulated card. The fixture starts the hardware
 * before each test, so a continuous acquisition is already running, and it removes the scratch
 * file before and after. Reads are judged by AdcBuffer and the end of the call log, recordings by
 * the size of their file and the calls that programmed them. A refused recording must show one box
 * and leave the log as long as it was.
 */
#include "board/block_transfer.h"

#include <gtest/gtest.h>

#include "common/testing/scratch_path.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "board/board_test_support.h"
#include "board/daq_calls.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"

namespace qor8 {
namespace {

using testing::BoardTest;
using testing::Fields;

class BlockTransferTest : public BoardTest {
 protected:
  void SetUp() override {
    UseSim({.cards = 1, .fail = {}});
    Params(11) = 2.0f;  // channel 1's current source on
    StartHardware(ctx);
    SetCurrentSources(ctx);
    // A box left from the set-up would be counted among the test's own.
    ASSERT_TRUE(dialogs.messages.empty());
    fileName_ = ScratchPath("field_", ".bin");
    // A leftover file would spoil the size checks and the check that nothing was recorded.
    std::remove(fileName_.c_str());
  }
  void TearDown() override { std::remove(fileName_.c_str()); }

  void SetRecordForm(const std::string& rate, const std::string& duration, const std::string& channels) {
    window.texts[std::string(kTxtRate)] = rate;
    window.texts[std::string(kTxtDuration)] = duration;
    window.texts[std::string(kTxtChannels)] = channels;
  }

  // What the field-data recording does after starting the card: poll until it ends.
  void WaitForRecording() {
    // The limit keeps a transfer that never ends from hanging the test; the size check after it
    // then tells.
    for (int polls = 0; polls < 1000; ++polls) {
      DaqAdcTransferGetStatChecked(Board, Board.BoardHandle, Board.TransferActive, Board.TransferCount);
      // Bit 0 of the status is set while the transfer runs.
      if ((Board.TransferActive & 1) == 0) break;
    }
    DaqAdcDisarmChecked(Board, Board.BoardHandle);
  }

  // A missing file counts as 0 bytes, since file_size would throw on it.
  std::uintmax_t FileBytes() const {
    return std::filesystem::exists(fileName_) ? std::filesystem::file_size(fileName_) : 0;
  }

  std::string fileName_;
};

TEST_F(BlockTransferTest, ReadScansFillsTheBlockFromTheCard) {
  ReadScans(ctx, Board.MasterHandle);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Board.ReturnedCount, 4096);
  // The acquisition is continuous, so it still runs after a block was read.
  EXPECT_EQ(Board.TransferActive & 1, 1);
  int nonzero = 0;
  // A block is 4096 scans of 8 channels, 32768 samples.
  for (int i = 0; i < 4096 * 8; ++i) nonzero += Board.AdcBuffer(i) != 0;
  EXPECT_GT(nonzero, 1000);  // noise on every input
  const auto log = Log();
  // The status read must come just before the copy.
  EXPECT_EQ(Fields(log[log.size() - 2])[0], "daqAdcTransferGetStat");
  EXPECT_EQ(log.back(), "daqAdcTransferBufData 0 buffer 4096 1 out");
}

TEST_F(BlockTransferTest, ReadScansReportsADriverFailure) {
  // A marker that a failed read must leave in place.
  Board.AdcBuffer(5) = 1234;
  // With the input disarmed, the next read fails with the driver's code 5.
  DaqAdcDisarmChecked(Board, Board.BoardHandle);
  ReadScans(ctx, Board.MasterHandle);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "DaqX Error : 5\nacquisition not armed (simulated card, code 5)");
  EXPECT_EQ(Board.AdcBuffer(5), 1234);
}

TEST_F(BlockTransferTest, RecordingWritesDurationTimesRateScans) {
  struct Case {
    const char* rate;
    const char* duration;
    const char* channels;
    std::uintmax_t scans;
  };
  // 5120 x 2 gives 10240 scans, 0.512 of a scan rounds up to 1, and the blanks around 2560 are
  // accepted.
  const Case cases[] = {{"5120", "2", "2", 10240}, {"5120", "0.0001", "1", 1}, {" 2560 ", "1.5", "8", 3840}};
  for (const Case& c : cases) {
    SetRecordForm(c.rate, c.duration, c.channels);
    RecordToDiskFile(ctx, fileName_);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    WaitForRecording();
    // Two bytes a sample: the last case gives 3840 x 8 x 2 = 61440. The cases share one file, so
    // bytes left from an earlier case would show.
    EXPECT_EQ(FileBytes(), c.scans * std::stoul(c.channels) * 2) << c.rate << " x " << c.duration;
  }
  const auto log = Log();
  bool sawDiskFile = false;
  for (const std::string& line : log) {
    sawDiskFile = sawDiskFile || line == "daqAdcSetDiskFile 0 \"" + fileName_ + "\" 1 0";
  }
  EXPECT_TRUE(sawDiskFile);
}

TEST_F(BlockTransferTest, RecordingOfOneChannelScansChannelOneOnly) {
  SetRecordForm("5120", "1", "1");
  RecordToDiskFile(ctx, fileName_);
  bool found = false;
  for (const std::string& line : Log()) {
    // Channel 1 is number 0 to the driver; then follow its gain code 4, its flag 6 and the count
    // of 1.
    found = found || line == "daqAdcSetScan 0 0 4 6 1";
  }
  EXPECT_TRUE(found);
}

TEST_F(BlockTransferTest, ChannelCountOutsideOneToEightIsRefused) {
  // 0 and 9 are the nearest values outside the range.
  for (const char* channels : {"0", "9", "16", "-1"}) {
    dialogs.messages.clear();
    const std::size_t before = Log().size();
    SetRecordForm("5120", "1", channels);
    RecordToDiskFile(ctx, fileName_);
    ASSERT_EQ(dialogs.messages.size(), 1u) << channels;
    EXPECT_EQ(dialogs.messages[0].text, "The Number must be between 1 and 8.");
    EXPECT_EQ(dialogs.messages[0].title, "Out Of Bounds");
    EXPECT_EQ(Log().size(), before) << channels;  // no driver call
  }
}

TEST_F(BlockTransferTest, BadTextsAndNamesShowTheErrorBoxAndRecordNothing) {
  struct Case {
    const char* rate;
    const char* duration;
    std::string name;
    const char* text;
  };
  // Hexadecimal and "inf" do not count as numbers here. "1e10" does, and fails only when the scan
  // count is converted to 32 bits. An empty duration is a type mismatch, not a 0.
  const Case cases[] = {
      {"abc", "1", fileName_, "Program Error : 13\nType mismatch"},
      {"5120", "", fileName_, "Program Error : 13\nType mismatch"},
      {"5120", "1", "", "Program Error : 52\nBad file name or number"},
      {"5120", "1", ::testing::TempDir() + "Field*.bin", "Program Error : 52\nBad file name or number"},
      {"5120", "1", ::testing::TempDir() + "Field?.bin", "Program Error : 52\nBad file name or number"},
      {"0x1400", "1", fileName_, "Program Error : 13\nType mismatch"},
      {"inf", "1", fileName_, "Program Error : 13\nType mismatch"},
      {"1e10", "1", fileName_, "Program Error : 6\nOverflow"},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    const std::size_t before = Log().size();
    SetRecordForm(c.rate, c.duration, "1");
    RecordToDiskFile(ctx, c.name);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.rate << " " << c.name;
    EXPECT_EQ(dialogs.messages[0].text, c.text);
    EXPECT_EQ(dialogs.messages[0].title, "Error!");
    // All these texts and names are refused before the first driver call.
    EXPECT_EQ(Log().size(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(fileName_));
}

TEST_F(BlockTransferTest, NothingInDemoMode) {
  DemoMode = 1.0f;
  // The set-up has already filled the log, so its length is compared, not its emptiness.
  const std::size_t before = Log().size();
  SetRecordForm("5120", "1", "1");
  RecordToDiskFile(ctx, fileName_);
  EXPECT_EQ(Log().size(), before);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace qor8
