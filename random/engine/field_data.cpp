#include "random/engine/field_data.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <thread>

#include "board/block_transfer.h"
#include "board/board_error.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "common/checked.h"
#include "common/file_errors.h"
#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/seq_file.h"

namespace qor8 {
namespace {

using SourceBuffer = decltype(DriveSynthesis::SourceBuffer);

// The last element a fill writes: half the output length plus 4096.
constexpr int kSourceEnd = kRandomAcquisition.OutputLength / 2 + 4096;
static_assert(kSourceEnd == SourceBuffer::Upper());

constexpr double kSecondsPerDay = 86400.0;
// How long past its duration a recording may take before the wait gives up, s.
constexpr double kRecordingGrace = 5.0;

// Signed 16-bit samples, low byte first, read as the field-data files are read: at the end of
// the file the last bytes are kept (the last sample repeats), or with the loop the reading
// starts again at the first byte.
class SourceSampleReader {
 public:
  SourceSampleReader(std::streambuf& file, bool loop) : file_(file), loop_(loop) {}

  float Next() {
    if (!atEnd_) ReadByte(lo_);
    if (!atEnd_) ReadByte(hi_);
    if (loop_ && atEnd_) {
      file_.pubseekpos(0, std::ios::in);
      ReadByte(lo_);
      ReadByte(hi_);
    }
    const int w = hi_ * 256 + lo_;
    return static_cast<float>(w >= 32768 ? w - 65536 : w);
  }

 private:
  void ReadByte(int& target) {
    const int c = file_.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      atEnd_ = true;
      return;
    }
    target = c;
    atEnd_ = false;
  }

  std::streambuf& file_;
  bool loop_;
  int lo_ = 0;
  int hi_ = 0;
  bool atEnd_ = false;
};

// Same rate: one sample an element, 0 to E.
void FillAtSameRate(SourceBuffer& buffer, SourceSampleReader& in) {
  for (int i = 0; i <= kSourceEnd; ++i) buffer(i) = in.Next();
}

// Faster source: each element the mean of the last two samples read; element 0 is left.
void FillByDropping(SourceBuffer& buffer, SourceSampleReader& in, float r) {
  double read = 0;
  float previous = 0;
  float last = 0;
  for (int v = 1; v <= kSourceEnd; ++v) {
    const float position = static_cast<float>(v) * r;
    const double n = Int(static_cast<double>(position) - read + 1);
    for (double j = 0; j < n; ++j) {
      previous = last;
      last = in.Next();
    }
    buffer(v) = (previous + last) / 2;
    read += n;
  }
}

// Slower source: element v holds sample Int(v x r) + 1; element E is left.
void FillByRepeating(SourceBuffer& buffer, SourceSampleReader& in, float r) {
  int v = 0;
  double k = 0;
  while (v != kSourceEnd) {
    const float sample = in.Next();
    while (Int(static_cast<float>(v) * r) < k && v < kSourceEnd) {
      buffer(v) = sample;
      ++v;
    }
    ++k;
  }
}

using SourceFile = __gnu_cxx::stdio_filebuf<char>;

// The source file through the programs' one open for reading (no wait on a FIFO, regular
// files only); null when it cannot be opened.
std::unique_ptr<SourceFile> OpenSourceFile(const std::string& name) {
  int fd = -1;
  try {
    fd = OpenFileForReading(name);
  } catch (const RunTimeError&) {
    return nullptr;
  }
  return std::make_unique<SourceFile>(fd, std::ios::in | std::ios::binary);
}

std::int32_t LittleEndianLong(const unsigned char* bytes) {
  const std::uint32_t u = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                          (static_cast<std::uint32_t>(bytes[2]) << 16) |
                          (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(u);
}

// The 44-byte header as eleven 32-bit words: h7 the rate, the low bits of h6 the channel
// count shown, h11 the data bytes. False when the file cannot be opened.
bool ReadWaveHeader(RandomContext& ctx) {
  const std::unique_ptr<SourceFile> file = OpenSourceFile(ctx.state.profile.FieldDataSourceName);
  if (!file) return false;
  std::array<unsigned char, 44> bytes{};
  file->sgetn(reinterpret_cast<char*>(bytes.data()), bytes.size());
  const std::int32_t h6 = LittleEndianLong(&bytes[20]);
  const std::int32_t h7 = LittleEndianLong(&bytes[24]);
  const std::int32_t h11 = LittleEndianLong(&bytes[40]);
  ctx.forms.SetText(kTxtRate, std::to_string(h7));
  ctx.forms.SetText(kTxtChannels, std::to_string(h6 & 7));
  ctx.forms.SetText(kTxtDuration, h7 == 0 ? "0" : GeneralText(static_cast<float>(static_cast<double>(h11) / h7)));
  ctx.state.profile.FieldDataRate = CSng(LeadingNumber(ctx.forms.Text(kTxtRate)));
  return true;
}

std::string LastThree(const std::string& name) { return name.size() < 3 ? name : name.substr(name.size() - 3); }

bool LoopChecked(const RandomContext& ctx) { return ctx.forms.Checked("Check1"); }

// The elapsed time of the recording on `CmdET`, repainted at once.
void ShowRecordingTime(RandomContext& ctx, double elapsed) {
  TestClock& t = ctx.state.testClock;
  t.ElapsedSeconds = static_cast<float>(elapsed);
  const double minutes = Int(t.ElapsedSeconds / 60.0);
  const double seconds = std::nearbyint(t.ElapsedSeconds - 60.0 * minutes);
  t.ElapsedTimeValue = static_cast<float>((minutes * 60.0 + seconds) / kSecondsPerDay);
  ctx.forms.SetCaption("CmdET", FormatTime(t.ElapsedTimeValue, "hh:mm:ss"));
  ctx.forms.Repaint("CmdET");
}

// Seconds since `start` (a time of day), across midnight as well.
double SecondsSince(const RandomContext& ctx, double start) {
  double elapsed = ctx.clock.SecondsSinceMidnight() - start;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

// Waits for the recording to end; a failing status call or a recording that runs past its
// duration ends the wait with the board's error box.
void WaitForRecording(RandomContext& ctx, double duration) {
  BoardState& b = ctx.board;
  for (;;) {
    std::int32_t result = 0;
    try {
      result = DaqAdcTransferGetStatChecked(b, b.BoardHandle, b.TransferActive, b.TransferCount);
    } catch (const RunTimeError& error) {
      BoardContext board = ctx.Board();
      ReportBoardError(board, error);
      return;
    }
    const double elapsed = SecondsSince(ctx, ctx.state.testClock.StartTimer);
    ShowRecordingTime(ctx, elapsed);
    if (result != 0) {
      BoardContext board = ctx.Board();
      ReportBoardError(board, RunTimeError(kErrBoard));
      return;
    }
    if ((b.TransferActive & 1) == 0) return;
    if (elapsed > duration + kRecordingGrace) {
      BoardContext board = ctx.Board();
      ReportBoardError(board, RunTimeError(kErrDeviceIO, "The recording did not end in time."));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

void ImportFieldDataSource(RandomContext& ctx) {
  const std::string& name = ctx.state.profile.FieldDataSourceName;
  const std::string ending = LastThree(name);
  if (ending == "bin") ctx.forms.SetValue("ListFormat", 0);
  if (ending == "wav") {
    ctx.forms.SetValue("ListFormat", 1);
    if (!ReadWaveHeader(ctx)) return;
  }
  const float r = ctx.state.profile.FieldDataRate / ctx.board.SampleRate;
  if (!(r > 0.0f && r < 20.0f)) return;  // beyond what a fill can serve

  const std::unique_ptr<SourceFile> file = OpenSourceFile(name);
  if (!file || file->sgetc() == std::char_traits<char>::eof()) return;
  SourceSampleReader in(*file, LoopChecked(ctx));
  // Filled in place: the elements a fill leaves keep their values.
  SourceBuffer& buffer = ctx.state.drive.SourceBuffer;
  if (r == 1.0f) {
    FillAtSameRate(buffer, in);
  } else if (r > 1.0f) {
    FillByDropping(buffer, in, r);
  } else {
    FillByRepeating(buffer, in, r);
  }
}

void RecordFieldData(RandomContext& ctx) {
  BoardState& b = ctx.board;
  if (ctx.state.run.Running == 1.0f) {
    ctx.dialogs.MessageBox("Stop the test before recording field data.", {}, Buttons::Ok, Icon::Warning);
    return;
  }
  if (ctx.state.run.DemoMode == 1.0f || b.BoardHandle < 0) {
    ctx.dialogs.MessageBox("No card is open: field data cannot be recorded.", {}, Buttons::Ok, Icon::Warning);
    return;
  }
  // Said in plain words before the card is touched, rather than as the driver set-up's error 52.
  if (IsBadFileName(ctx.state.profile.FieldDataSourceName)) {
    ctx.dialogs.MessageBox(
        "No file to record into: choose its name with the BROWSE button beside the source file name "
        "first.",
        {}, Buttons::Ok, Icon::Warning);
    return;
  }
  BoardContext board = ctx.Board();
  const float savedPeak = b.ExpectedPeakLevel;
  double duration = 0;
  try {
    b.ExpectedPeakLevel = CSng(LeadingNumber(ctx.forms.Text("TxtMaxG")));
    duration = LeadingNumber(ctx.forms.Text(kTxtDuration));
  } catch (const RunTimeError& error) {
    ReportBoardError(board, error);
    b.ExpectedPeakLevel = savedPeak;
    return;
  }
  SelectChannelGains(board);
  RunBoardStep(board, [&] { DaqAdcTransferStopChecked(b, b.BoardHandle); });
  RunBoardStep(board, [&] { DaqAdcDisarmChecked(b, b.BoardHandle); });
  b.InputsArmed = false;  // the recording takes the input; the next START arms it again
  RecordToDiskFile(board, ctx.state.profile.FieldDataSourceName);
  ctx.forms.SetForeColor("cmdStartRec", Rgb{255, 0, 0});
  ctx.forms.SetCaption("cmdStartRec", "RECORDING");
  ctx.state.testClock.StartTimer = ctx.clock.SecondsSinceMidnight();
  WaitForRecording(ctx, duration);
  ctx.forms.SetForeColor("cmdStartRec", Rgb{0, 0, 0});
  ctx.forms.SetCaption("cmdStartRec", "START RECORDING");
  RunBoardStep(board, [&] { DaqAdcDisarmChecked(b, b.BoardHandle); });
  b.ExpectedPeakLevel = savedPeak;
  SelectChannelGains(board);
}

}  // namespace qor8
