// Writes, into the working folder, what Qor8Tam reads at start-up, so that its start-up opens no
// box: the default profile "QorFileR.000" and the calibration file "Qor8Cal.Dat".
//   start_files               the built-in defaults (start-up timing)
//   start_files --worst-case  10-4000 Hz, update rate 10, 1600 lines, the second card, the
//                             mailbox on, a test longer than any run, no report or export at its
//                             end (tick figures; 16 Input Channels is then chosen in the running
//                             program's System menu)
// Exit status 0 when both files were written.

#include <cstdio>
#include <cstring>

#include "common/calibration_file.h"
#include "common/profile_record.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"

int main(int argc, char* argv[]) {
  using namespace qor8;
  ScriptedDialogs dialogs;
  testing::RecordingRandomForms forms;
  FixedClock clock;
  ScriptedRandom random;
  RandomContext ctx(RandomPorts{dialogs, forms, clock, random});
  SetDefaultParameters(ctx);
  if (argc > 1 && std::strcmp(argv[1], "--worst-case") == 0) {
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
  SeqWriter out(kDefaultProfileName);
  const bool profile =
      RunStep(dialogs, [&](Step& step) { WriteProfileRecord(out, RandomProfileRecord(ctx), step); });
  if (profile) out.Commit();
  const bool calibration =
      SaveCalibrationFactors(ctx.state.profile.CalibrationFactors, kRandomCalibrationBlock, dialogs);
  if (!profile || !calibration || !dialogs.messages.empty()) {
    std::fprintf(stderr, "start_files: the profile or the calibration file was not written\n");
    return 1;
  }
  return 0;
}
