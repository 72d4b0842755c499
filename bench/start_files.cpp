// Writes, into the working folder, what the three controllers read at start-up, so that their
// start-up opens no box: the default profiles "QorFileR.000", "QorFileC.000" and "QorFileS.000"
// and the calibration file "Qor8Cal.Dat".
//   start_files               the built-in defaults (start-up timing, programs at rest)
//   start_files --worst-case  each program's heaviest set-up, with the mailbox polled, a test
//                             longer than any run and no report, export or print at its end:
//                             Qor8Tam 10-4000 Hz, update rate 10, 1600 lines, the second card
//                             (16 Input Channels is then chosen in the running program's System
//                             menu); Qor8Mok 16 channels, repetitive at the shortest period
//                             (100 ms), velocity and displacement shown; Qor8Jov 16 channels,
//                             every channel response, the average of channels 1-8 and a transfer
//                             function shown
// Exit status 0 when every file was written.

#include <cstdio>
#include <cstring>

#include "bench/start_files.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/fixed_clock.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"

namespace qor8::bench {

void NoEndFiles(ParamsArray& p) {
  p(33) = 0;  // Auto Print
  p(34) = 0;  // Auto Save Report
  p(60) = 0;  // Auto Export Data
}

bool WriteStartProfile(const char* name, const ProfileRecordView& view, ScriptedDialogs& dialogs) {
  SeqWriter out(name);
  const bool written = RunStep(dialogs, [&](Step& step) { WriteProfileRecord(out, view, step); });
  if (written) out.Commit();
  return written;
}

bool WriteRandomStartProfile(bool worst, ScriptedDialogs& dialogs, CalibrationArray& factors) {
  testing::RecordingRandomForms forms;
  FixedClock clock;
  ScriptedRandom random;
  RandomContext ctx(RandomPorts{dialogs, forms, clock, random});
  SetDefaultParameters(ctx);
  if (worst) {
    ParamsArray& p = ctx.Params;
    p(kParamFrequencyRange) = 4;  // 10-4000 Hz
    p(kParamXAxisRange) = 4;
    p(kParamUpdateDivisor) = 10;  // 24000 / (16 x 10) = 150 ms
    p(kParamLines) = 3;           // 1600 lines
    p(kParamActiveChannels) = 2;  // both cards
    p(kParamSoftwareRemote) = 1;
    p(kParamHardwareRemote) = 1;  // port C not read
    p(kParamTestDuration) = 1e6f;
    p(kParamAutoPrint) = 0;
    p(kParamAutoSave) = 0;
    p(kParamAutoExport) = 0;
  }
  factors = ctx.state.profile.CalibrationFactors;
  return WriteStartProfile(kDefaultProfileName, RandomProfileRecord(ctx), dialogs);
}

}  // namespace qor8::bench

int main(int argc, char* argv[]) {
  using namespace qor8;
  const bool worst = argc > 1 && std::strcmp(argv[1], "--worst-case") == 0;
  ScriptedDialogs dialogs;
  CalibrationArray factors{};
  const bool profiles = bench::WriteRandomStartProfile(worst, dialogs, factors) &&
                        bench::WriteShockStartProfile(worst, dialogs) && bench::WriteSineStartProfile(worst, dialogs);
  // One file holds the three programs' blocks, each of the built-in factors.
  bool calibration = true;
  for (const int block : {kRandomCalibrationBlock, kShockCalibrationBlock, kSineCalibrationBlock}) {
    calibration = calibration && SaveCalibrationFactors(factors, block, dialogs);
  }
  if (!profiles || !calibration || !dialogs.messages.empty()) {
    std::fprintf(stderr, "start_files: a profile or the calibration file was not written\n");
    return 1;
  }
  return 0;
}
