/*
 * Gives the fuzz targets one scratch folder per process, input files in it, and rigs that run
 * without hardware. The first call of ScratchFolder() makes the folder and points the driver
 * setting at a missing library, so each rig's constructor calls it. RunShockSequence drives a
 * started shock rig and aborts through Require when a result leaves its range.
 */
#include "fuzz/fuzz_support.h"

#include <cmath>

#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/timer_ticks.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qor8::fuzz {

namespace {

// The scratch folder, removed again when the process ends normally.
struct Scratch {
  Scratch();
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

Scratch::Scratch() : path((std::filesystem::temp_directory_path() / "qor8_fuzz_XXXXXX").string()) {
  // mkdtemp replaces the six X's inside `path` itself, so the folder's real name is known only
  // after this call.
  if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("no scratch folder");
  // No driver library is ever found: the context takes the no-hardware path.
  ::setenv("QOR8_DAQX_LIBRARY", (path + "/no-such-driver.so").c_str(), 1);
}

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  // Truncated, so a shorter input keeps no tail of the one before; the stream closes on return,
  // before a reader opens the path.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

std::uint8_t TakeChoiceByte(const std::uint8_t*& data, std::size_t& size) {
  // An empty input leaves `data` and `size` alone, as there is no byte to step over.
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  ++data;
  --size;
  return choice;
}

InScratchFolder::InScratchFolder() : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(ScratchFolder());
}

InScratchFolder::~InScratchFolder() { std::filesystem::current_path(previous_); }

FuzzRig::FuzzRig() { (void)ScratchFolder(); }

ShockFuzzRig::ShockFuzzRig() { (void)ScratchFolder(); }

void RunShockSequence(ShockFuzzRig& rig, bool mailbox) {
  ShockContext& ctx = rig.ctx;
  ctx.state.run.DemoMode = 1;
  if (mailbox) {
    ctx.Params(kParamMailbox) = 1;
    PollTick(ctx);
  }
  EqualizeSystem(ctx);
  StartFullLevelTest(ctx);
  RepetitionTick(ctx);
  const ShockEngineState& s = ctx.state;
  // A NaN fails both comparisons, so this catches it as well as a drive out of range.
  Require(s.pulse.DriveLevel >= 0.0 && s.pulse.DriveLevel <= 4000.0);
  Require(!std::isnan(ctx.Params(kParamSystemGain)));
  Require(std::isfinite(s.pulse.TestLevel) && std::isfinite(s.pulse.MeasuredPeak));
  // Zero is accepted beside the range 0.5 to 200; a value such as 0.3 aborts.
  Require(s.run.RemoteLevel == 0.0f || (s.run.RemoteLevel >= 0.5f && s.run.RemoteLevel <= 200.0f));
  Require(!std::isnan(s.peaks.Response.Accel));
}

SineFuzzRig::SineFuzzRig() {
  // The one view serves both as the port given at construction and as the attached display.
  ctx.Attach(static_cast<SineDisplay&>(view));
  ctx.MailboxPath = ScratchFolder() + "/QorControl.dat";
}

}  // namespace qor8::fuzz
