/*
 * Checks the import's resampling against files of numbered samples, so that a value in the buffer
 * tells which samples it came from, and the recording against a simulated card. The source buffer
 * starts out filled with a marker that no test file holds, which tells an element the import wrote
 * from one it left alone. An import test writes a file, chooses it as the source, and imports at a
 * wanted ratio. A recording test that needs the card starts the simulated hardware first, then
 * looks at the button, the message boxes and the file on disk.
 */
#include "random/engine/field_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/open_boards.h"
#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

// The last index an import at ratio 1 fills, so the buffer is read from 0 to 20480 inclusive.
constexpr int kEnd = 20480;
constexpr float kUntouched = -7;

class FieldDataTest : public testing::RandomEngineTest {
 protected:
  FieldDataTest() {
    ctx.board.SampleRate = 1000;
    ctx.state.drive.SourceBuffer.Fill(kUntouched);
  }

  // A bin file of `count` samples numbered 0, 1, 2, ... (as signed 16-bit values).
  void WriteNumbered(const std::string& name, int count, const std::string& header = {}) {
    std::string bytes = header;
    for (int j = 0; j < count; ++j) {
      // Counts past 32767 wrap: sample 32768 is written as -32768. Checks that expect a value to
      // equal its index must stay below that.
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(j));
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    WriteFile(name, bytes);
    ctx.state.profile.FieldDataSourceName = Folder() + "/" + name;
  }
  void Import(float ratio, bool loop = false) {
    // The import divides this by `SampleRate` and so gets `ratio` back: 0.5 gives 500 / 1000. With
    // a `SampleRate` of 0 both are 0.
    ctx.state.profile.FieldDataRate = ratio * ctx.board.SampleRate;
    forms.SetChecked("Check1", loop);
    ImportFieldDataSource(ctx);
  }
  float At(int i) const { return ctx.state.drive.SourceBuffer(i); }
};

TEST_F(FieldDataTest, ResamplingRules) {
  WriteNumbered("src.bin", 50000);
  Import(1);
  EXPECT_EQ(forms.Value("ListFormat"), 0);
  // The stride of 97 stops at 20467, so the last index is checked on its own below.
  for (int i = 0; i <= kEnd; i += 97) ASSERT_EQ(At(i), i);
  EXPECT_EQ(At(kEnd), kEnd);

  ctx.state.drive.SourceBuffer.Fill(kUntouched);
  Import(2);
  EXPECT_EQ(At(0), kUntouched);
  // Above ratio 1 an element is the mean of two neighbouring samples: element 3 is (5 + 6) / 2 =
  // 5.5. Element 0 has no pair and is not written. The loop ends at 16000 because sample 32768
  // would wrap.
  for (int v = 1; v <= 16000; v += 101) ASSERT_EQ(At(v), 2 * v - 0.5f) << v;

  ctx.state.drive.SourceBuffer.Fill(kUntouched);
  Import(1.5f);
  // The upper sample of the pair is the truncated position: element 3 is at 4.5, so it is the mean
  // of samples 3 and 4, 3.5.
  for (int v = 1; v <= 20000; v += 7) ASSERT_EQ(At(v), static_cast<int>(1.5 * v) - 0.5f) << v;

  ctx.state.drive.SourceBuffer.Fill(kUntouched);
  Import(0.5f);
  // Below ratio 1 element i takes sample i / 2 + 1 in whole numbers, with no averaging, so sample
  // 0 is skipped and element 20479 takes sample 10240.
  EXPECT_EQ(At(0), 1.0f);
  EXPECT_EQ(At(1), 1.0f);
  EXPECT_EQ(At(2), 2.0f);
  EXPECT_EQ(At(3), 2.0f);
  EXPECT_EQ(At(kEnd - 1), kEnd / 2);
  EXPECT_EQ(At(kEnd), kUntouched);
}

TEST_F(FieldDataTest, ShortFileRepeatsItsLastSampleOrLoops) {
  WriteNumbered("short.bin", 10);
  Import(1);
  EXPECT_EQ(At(9), 9.0f);
  EXPECT_EQ(At(10), 9.0f);
  EXPECT_EQ(At(kEnd), 9.0f);
  Import(1, true);
  for (int i = 0; i <= 40; ++i) ASSERT_EQ(At(i), i % 10);
  Import(0.5f, true);
  EXPECT_EQ(At(18), 0.0f);  // sample 10 is the file's first again
}

TEST_F(FieldDataTest, SampleBytesAreSignedLowByteFirst) {
  // The length is given because the first byte is zero, which would otherwise end the string at
  // once.
  WriteFile("edge.bin", std::string("\x00\x80\xFF\x7F\xFF\xFF", 6));
  ctx.state.profile.FieldDataSourceName = Folder() + "/edge.bin";
  Import(1);
  EXPECT_EQ(At(0), -32768.0f);
  EXPECT_EQ(At(1), 32767.0f);
  EXPECT_EQ(At(2), -1.0f);
}

TEST_F(FieldDataTest, WaveHeaderSetsRateChannelsAndDuration) {
  std::string header(44, '\0');
  header[20] = 1;  // PCM
  header[22] = 2;  // two channels: the box shows the format's low bits
  const std::uint32_t rate = 44100, data = 88200;
  for (int b = 0; b < 4; ++b) {
    // Both header numbers go in low byte first: 44100 is 0xAC44, written 44 AC 00 00.
    header[24 + b] = static_cast<char>((rate >> (8 * b)) & 0xFF);
    header[40 + b] = static_cast<char>((data >> (8 * b)) & 0xFF);
  }
  WriteNumbered("take.wav", 60000, header);
  ctx.board.SampleRate = 10240;
  // Differs from the header's rate on purpose, to show that the header's replaces it before the
  // ratio is formed.
  ctx.state.profile.FieldDataRate = 5120;
  ImportFieldDataSource(ctx);
  EXPECT_EQ(forms.Value("ListFormat"), 1);
  EXPECT_EQ(forms.Text("TxtRate"), "44100");
  EXPECT_EQ(forms.Text("TxtChannels"), "1");
  EXPECT_EQ(forms.Text("TxtDuration"), "2");
  EXPECT_EQ(ctx.state.profile.FieldDataRate, 44100.0f);
  // The header's rate gives 44100 / 10240, about 4.3, which skips element 0 and fills the last.
  // The 5120 set before would give 0.5 and the reverse result.
  EXPECT_EQ(At(0), kUntouched);
  EXPECT_NE(At(kEnd), kUntouched);
}

TEST_F(FieldDataTest, UnreadableFileOrUnservedRatioLeavesTheBuffer) {
  ctx.state.profile.FieldDataSourceName = Folder() + "/missing.bin";
  Import(1);
  ctx.state.profile.FieldDataSourceName = "";
  Import(1);
  WriteFile("empty.bin", "");
  ctx.state.profile.FieldDataSourceName = Folder() + "/empty.bin";
  // Looping over a file with no samples must still return.
  Import(1, true);
  WriteNumbered("src.BIN", 100);
  forms.SetValue("ListFormat", 5);
  // 20 and 0 are the excluded ends of the ratio's range.
  Import(20);
  Import(0);
  ctx.board.SampleRate = 0;
  Import(1);
  for (int i = 0; i <= kEnd; i += 500) ASSERT_EQ(At(i), kUntouched);
  EXPECT_EQ(forms.Value("ListFormat"), 5);  // capital BIN selects no format
  ctx.board.SampleRate = 1000;
  // The same file now loads, so it was the ratio that kept it out above.
  Import(1);
  EXPECT_EQ(At(50), 50.0f);
}

TEST_F(FieldDataTest, RecordingThroughTheCard) {
  SetDefaultParameters(ctx);
  UseSim(testing::SimScenario{1, 255, {}, false});
  BoardContext board = ctx.Board();
  StartHardware(board);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  // Differs from the 10 in `TxtMaxG`, so a recording that left its own level behind would show.
  ctx.board.ExpectedPeakLevel = 3;
  forms.SetText("TxtRate", "5120");
  forms.SetText("TxtDuration", "1");
  forms.SetText("TxtChannels", "1");
  forms.SetText("TxtMaxG", "10");
  ctx.state.profile.FieldDataSourceName = Folder() + "/rec.bin";
  // A time of day that single precision rounds up: the first poll must not read as a day later.
  clock.SetSecondsSinceMidnight(50000.005);
  RecordFieldData(ctx);
  EXPECT_TRUE(dialogs.messages.empty());
  // One second at 5120 samples a second on one channel, two bytes a sample.
  EXPECT_EQ(std::filesystem::file_size(Folder() + "/rec.bin"), 5120u * 2);
  EXPECT_EQ(forms.Caption("cmdStartRec"), "START RECORDING");
  EXPECT_EQ(forms.ForeColor("cmdStartRec"), (Rgb{0, 0, 0}));
  EXPECT_EQ(forms.Caption("CmdET"), "00:00:00");
  EXPECT_GT(forms.repaints["CmdET"], 0);
  EXPECT_EQ(ctx.board.ExpectedPeakLevel, 3.0f);

  // A failing status call ends the wait with the board's box; the button is reset anyway.
  UseSim(testing::SimScenario{1, 255, "daqAdcTransferGetStat:5", false});
  StartHardware(board);
  dialogs.messages.clear();
  // Cleared so that the caption found afterwards must come from this second recording.
  forms.SetCaption("cmdStartRec", "");
  RecordFieldData(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error!");
  EXPECT_EQ(forms.Caption("cmdStartRec"), "START RECORDING");
}

TEST_F(FieldDataTest, RecordingWithoutAFileNameSaysWhatIsMissingAndLeavesTheCard) {
  SetDefaultParameters(ctx);
  UseSim(testing::SimScenario{1, 255, {}, false});
  BoardContext board = ctx.Board();
  StartHardware(board);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  forms.SetText("TxtMaxG", "10");
  ctx.board.ExpectedPeakLevel = 3;
  // Counted after the hardware start, which may log calls of its own.
  const std::size_t calls = SimLog().size();
  for (const char* name : {"", "Qor8****.Bin"}) {
    dialogs.messages.clear();
    ctx.state.profile.FieldDataSourceName = name;
    RecordFieldData(ctx);
    ASSERT_EQ(dialogs.messages.size(), 1u) << name;
    EXPECT_EQ(dialogs.messages[0].text,
              "No file to record into: choose its name with the BROWSE button beside the source file name first.");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
  }
  EXPECT_EQ(SimLog().size(), calls);  // the card untouched
  EXPECT_EQ(ctx.board.ExpectedPeakLevel, 3.0f);
  EXPECT_EQ(forms.Caption("cmdStartRec"), "");
}

TEST_F(FieldDataTest, RecordingIsRefusedWhileATestRunsAndWithoutACard) {
  ctx.state.run.DemoMode = 1;
  RecordFieldData(ctx);
  ctx.state.run.DemoMode = 0;
  ctx.state.run.Running = 1;
  RecordFieldData(ctx);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  // Still empty: neither refused call got as far as resetting the button.
  EXPECT_EQ(forms.Caption("cmdStartRec"), "");
}

}  // namespace
}  // namespace qor8
