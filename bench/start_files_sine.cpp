// Qor8Jov's default profile for bench/start_files.
#include "bench/start_files.h"
#include "common/testing/fixed_clock.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_doubles.h"

namespace qor8::bench {

bool WriteSineStartProfile(bool worst, ScriptedDialogs& dialogs) {
  testing::RecordingSineView view;
  FixedClock clock;
  SineContext ctx(SinePorts{dialogs, view, clock});
  ctx.Attach(view);
  SetDefaultParameters(ctx);
  if (worst) {
    ParamsArray& p = ctx.Params;
    p(kSineActiveChannels) = 2;  // both cards
    p(kSineSoftwareRemote) = 1;
    p(kSineHardwareRemote) = 1;  // port C not read
    p(kSinePassRate) = 10;
    p(kSineChannelGroup) = 0;
    p(5) = 1000;  // sweeps: longer than any run
    for (int k = 0; k < 4; ++k) p(47 + k) = p(80 + k) = 2;  // Ch#1-8 Response
    for (int k = 0; k < 8; ++k) p(121 + k) = 2;             // Ch#9-16 Response
    p(kSineAverageMask) = 255;                               // the average of channels 1-8
    p(kSineTransferOutput) = 1;                              // Ch#1 over the drive
    p(57) = 9;
    NoEndFiles(p);
  }
  return WriteStartProfile(kSineDefaultProfileName, SineProfileRecord(ctx), dialogs);
}

}  // namespace qor8::bench
